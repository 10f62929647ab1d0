#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app_test.h"
#include "base/json.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "web_harness.h"

using brevalon::testing::AppTest;
using brevalon::testing::WebHarness;
using namespace brevalon;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const std::string skyPack = R"({"id":"sky","name":"晴空","author":"绘岚","description":"蓝",
    "version":3,"createdAt":"2026-03-01","light":{"--blue":"#1E5CC4","--bg":"#FFFFFF"},"dark":{"--bg":"#000"},
    "extraCSS":""})";

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// The design app's side, played by the real tool against the real app on its own profile:
// the tool owns the clipboard and runs the app binary with the bridge URL, whose second
// instance hands the URL to the app in this process.
TEST_F(AppTest, PackSendImportsASignedPackAndTheAppRefusesATamperedOne) {
    start();
    ASSERT_TRUE(waitFor("ready", 1));
    ThemeLibrary& library = composed().library();
    ASSERT_TRUE(library.packs().empty());

    std::string signedPack = signPack(skyPack);
    auto sent = sendPack(signedPack);
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    ASSERT_TRUE(WebHarness::spinUntil([&] { return !library.packs().empty(); }, 20s)) << library.lastMessage();
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].id, "sky");
    EXPECT_EQ(library.packs()[0].name, "晴空");
    EXPECT_EQ(library.lastMessage(), BridgeReceiver::importedMessage("晴空"));
    EXPECT_TRUE(window().host().toastShown());
    EXPECT_EQ(window().host().toastText(), BridgeReceiver::importedMessage("晴空"));

    fs::path index = profile / "data" / "Brevalon" / "themes" / "index.json";
    std::string indexText = fileText(index);
    auto stored = parseJson(indexText);
    ASSERT_TRUE(stored) << indexText;
    EXPECT_NE(indexText.find("\"sky\""), std::string::npos) << indexText;

    // Signed, then one colour changed: the tool lets it through only when told to.
    std::string tampered = signedPack;
    tampered.replace(tampered.find("#1E5CC4"), 7, "#FF0000");
    auto checked = sendPack(tampered);
    EXPECT_EQ(checked.exitCode, 1) << "the tool refuses a pack whose signature does not match";
    auto unchecked = sendPack(tampered, {"--unchecked"});
    EXPECT_EQ(unchecked.exitCode, 0) << "the app read the envelope: " << unchecked.err;
    ASSERT_TRUE(
        WebHarness::spinUntil([&] { return library.lastMessage() == BridgeReceiver::badSignatureMessage; }, 20s))
        << library.lastMessage();
    EXPECT_EQ(window().host().toastText(), BridgeReceiver::badSignatureMessage);
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].light.at("--blue"), "#1E5CC4");
    EXPECT_EQ(fileText(index), indexText) << "a refused pack leaves the library's file as it was";
}
