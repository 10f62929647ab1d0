/*
 * Runs the brevalon-pack tool as a child process and hands what it produces to the app's own
 * codec, signature check and bridge receiver, so both sides must agree on format and secret. The
 * first test works through pipes: text goes in on stdin, and exit code, stdout and stderr are
 * judged. In the second the tool keeps the clipboard while a script stands in for the app, and
 * this process reads the envelope on its main loop. Both sign one pack with the tool and make a
 * bad one by editing the signed text.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include "base/base64.h"
#include "base/notification_center.h"
#include "fakes/memory_settings.h"
#include "fakes/temp_files.h"
#include "gtk/backends/gdk_pasteboard.h"
#include "gtk/backends/system_clock.h"
#include "https_servers.h"
#include "themes/bridge/bridge_envelope.h"
#include "themes/bridge/bridge_receiver.h"
#include "themes/library/theme_library.h"
#include "themes/pack/theme_bridge_crypto.h"
#include "themes/pack/theme_pack_codec.h"
#include "tool_runner.h"

using namespace brevalon;
using namespace brevalon::testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* secret = "pack-tool-test-secret-28char";

// Carries no signature. The tests tamper by searching the signed text for the blue value and the
// name, so both must come through signing spelled as they are here.
const std::string unsignedPack = R"({"id":"sky","name":"晴空","author":"绘岚","description":"蓝",
    "version":3,"createdAt":"2026-03-01","light":{"--blue":"#1E5CC4","--bg":"#FFFFFF"},"dark":{"--bg":"#000"},
    "extraCSS":""})";

class PackTool : public testing::Test {
protected:
    // Passing {} as the environment drops the default secret, which is how a test shows where else
    // the tool finds one. The additions below use emplace, which leaves an existing key alone, so
    // a test's own BREVALON_PROVISIONING wins.
    ToolRun pack(std::vector<std::string> arguments, const std::string& input = "",
                 std::map<std::string, std::string> environment = {{"BREVALON_PACK_SECRET", secret}}) {
        arguments.insert(arguments.begin(), toolPath("brevalon-pack"));
        // Never the developer's own provisioning file.
        environment.emplace("BREVALON_PROVISIONING", (files.root() / "no-provisioning.json").string());
        environment.emplace("XDG_CONFIG_HOME", (files.root() / "config").string());
        return runTool(arguments, environment, input);
    }
    // ASSERT_* needs a function returning void, so a failed signing is recorded here and the
    // caller goes on with whatever was printed.
    std::string signedPack() {
        auto run = pack({"sign", "-"}, unsignedPack);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    fakes::TempFiles files;
};

}  // namespace

TEST_F(PackTool, SignVerifyAndEnvelopeMeetTheReceiversRules) {
    std::string signedText = signedPack();
    auto decoded = ThemePackCodec::decode(signedText);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(ThemeBridgeCrypto::verify(*decoded, std::string(secret)));
    EXPECT_EQ(signedText.find(secret), std::string::npos);

    EXPECT_EQ(pack({"verify", "-"}, signedText).exitCode, 0);
    // Seven characters replace seven, so the JSON stays well formed and the refusal can come from
    // the signature alone.
    auto tampered = signedText;
    tampered.replace(tampered.find("#1E5CC4"), 7, "#FF0000");
    auto refused = pack({"verify", "-"}, tampered);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("does not match"), std::string::npos);

    // The secret from a file, then from the provisioning file; never echoed.
    files.put(files.root() / "secret.txt", std::string(secret) + "\n");
    // The file ends in a newline that is not part of the secret: this passes only if the tool
    // drops it before verifying.
    EXPECT_EQ(pack({"verify", "-", "--secret-file", (files.root() / "secret.txt").string()}, signedText, {}).exitCode,
              0);
    files.put(files.root() / "p.json", std::string(R"({"packSigningSecret":")") + secret + "\"}");
    auto provisioned =
        pack({"verify", "-"}, signedText, {{"BREVALON_PROVISIONING", (files.root() / "p.json").string()}});
    EXPECT_EQ(provisioned.exitCode, 0) << provisioned.err;
    // With no source for a secret left, the exit code is 2, apart from the 1 of a pack that was
    // read and refused.
    auto none = pack({"sign", "-"}, unsignedPack, {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("no signing secret"), std::string::npos);

    for (bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "base64" : "plain");
        std::vector<std::string> arguments = {"envelope", "-"};
        if (base64) arguments.push_back("--base64");
        auto run = pack(arguments, signedText);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The envelope is the first line of stdout. Without a newline, find gives npos and substr
        // keeps the whole text.
        std::string text = run.out.substr(0, run.out.find('\n'));
        std::string json = base64 ? base64DecodeStrict(text).value_or("") : text;
        auto envelope = BridgeEnvelope::decode(json);
        ASSERT_TRUE(envelope) << text;
        EXPECT_EQ(envelope->pack, *decoded);
        // g_get_real_time counts microseconds and ts counts seconds, hence the division. The
        // margin of 5 works both ways and covers the time the tool took to run.
        EXPECT_LE(std::abs(envelope->ts - static_cast<std::int64_t>(g_get_real_time() / G_USEC_PER_SEC)), 5);
        // The URL goes to stderr, which leaves stdout to the envelope, and it must repeat the
        // envelope's own nonce and ts.
        EXPECT_NE(run.err.find("brevalon://bridge?nonce=" + envelope->nonce + "&ts=" + std::to_string(envelope->ts)),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(pack({"envelope", "-"}, tampered).exitCode, 1) << "a pack the app would refuse is not wrapped";
}

// Both rounds share one library and one receiver, the good pack first, so the end of the test can
// tell whether the refused one changed what the first had stored.
TEST_F(PackTool, SendPutsTheEnvelopeOnTheClipboardAndOpensTheBridgeURL) {
    // Stands in for the running app's single-instance hand-over: the URL it was run with is
    // written to a file, and this process (on the same display) handles it like the app.
    auto urlFile = files.root() / "url";
    auto fakeApp = files.root() / "fake-app.sh";
    // The script writes under another name and then renames: a rename within one directory is
    // atomic, so the poll below can't find the file half written.
    files.put(fakeApp, "#!/bin/sh\nprintf '%s' \"$1\" > '" + urlFile.string() + ".tmp' && mv '" + urlFile.string() +
                           ".tmp' '" + urlFile.string() + "'\n");
    fs::permissions(fakeApp, fs::perms::owner_all);
    files.put(files.root() / "sky.json", signedPack());
    auto tampered = *files.read(files.root() / "sky.json");
    // The count is in bytes: two quotes and two characters of three UTF-8 bytes each make 8.
    tampered.replace(tampered.find("\"晴空\""), 8, "\"阴天\"");
    files.put(files.root() / "tampered.json", tampered);

    fakes::MemorySettings settings;
    gtk::GdkPasteboard pasteboard;
    gtk::SystemClock clock;
    NotificationCenter center;
    ThemeLibrary library{files, settings, std::string(secret)};
    BridgeReceiver receiver{settings, pasteboard, clock, center};

    // Neighbouring cases need different messages, because the loop takes a change of lastMessage()
    // as the sign that the receiver has finished.
    struct Case {
        const char* pack;
        std::vector<std::string> extra;
        const char* message;
    };
    for (const Case& c : {Case{"sky.json", {}, "已从绘岚导入「晴空」"},
                          Case{"tampered.json", {"--unchecked", "--base64"}, "桥接失败：主题签名校验失败，已拒绝"}}) {
        SCOPED_TRACE(c.pack);
        // The first round's file would end the wait at once and hand its old URL to the second.
        // Removing a file that isn't there is no error.
        fs::remove(urlFile);
        std::vector<std::string> argv = {toolPath("brevalon-pack"),
                                         "send",
                                         (files.root() / c.pack).string(),
                                         "--app",
                                         fakeApp.string(),
                                         "--hold",
                                         "20"};
        argv.insert(argv.end(), c.extra.begin(), c.extra.end());
        // Started directly and not through runTool, which returns a finished run: here the tool
        // must stay alive while this process serves the main loop and reads the clipboard.
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "BREVALON_PACK_SECRET", secret, TRUE);
        // Holds pointers into argv's strings, so argv must not change from here to the spawn. The
        // null marks the end of the list.
        std::vector<const char*> cArgv;
        for (const auto& word : argv) cArgv.push_back(word.c_str());
        cArgv.push_back(nullptr);
        GSubprocess* sender = g_subprocess_launcher_spawnv(launcher, cArgv.data(), nullptr);
        g_object_unref(launcher);
        ASSERT_TRUE(sender);

        // Nothing on the main loop announces the file, so the loop is woken to look for it.
        guint poll = g_timeout_add(
            20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        bool opened = spinUntil([&] { return fs::exists(urlFile); });
        // Comes before the assertion, which returns from the test on failure and would leave the
        // timer running.
        g_source_remove(poll);
        ASSERT_TRUE(opened) << "the app was never opened";
        std::string url = *files.read(urlFile);
        EXPECT_EQ(url.rfind("brevalon://bridge?nonce=", 0), 0u) << url;
        // Taken before handle(), so a message set during the call counts as a change too.
        std::string before = library.lastMessage();
        receiver.handle(url, library);
        ASSERT_TRUE(spinUntil([&] { return library.lastMessage() != before; }));
        EXPECT_EQ(library.lastMessage(), c.message);

        bool ended = false;
        g_subprocess_wait_async(
            sender, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &ended);
        ASSERT_TRUE(spinUntil([&] { return ended; }, 15)) << "send kept running after the read";
        // GLib allows these two questions only once the wait has completed, so they stay behind
        // the spin above.
        EXPECT_TRUE(g_subprocess_get_if_exited(sender));
        EXPECT_EQ(g_subprocess_get_exit_status(sender), 0) << "send saw the read";
        g_object_unref(sender);
    }
    ASSERT_EQ(library.packs().size(), 1u);
    EXPECT_EQ(library.packs()[0].name, "晴空");
}
