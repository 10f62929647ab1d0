#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/base64.h"
#include "base/json.h"
#include "fakes/temp_files.h"
#include "gtk/backends/secret_service_credentials.h"
#include "posix/json_file_settings.h"
#include "stores/ai_key_store.h"

using namespace brevalon;

namespace {

// Runs the main context until done() holds or the deadline passes. Every change the tests
// wait for happens in a main-loop callback, so blocking iterations see each one.
bool spinUntil(const std::function<bool()>& done, int seconds = 10) {
    bool expired = false;
    guint timer = g_timeout_add_seconds(
        static_cast<guint>(seconds),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(timer);
    return done();
}

// The keyring's answer for id: nullopt when no answer came in time.
std::optional<std::optional<std::string>> lookupNow(Credentials& credentials, const std::string& id) {
    std::optional<std::optional<std::string>> answer;
    credentials.lookup(id, [&](std::optional<std::string> text) { answer = std::move(text); });
    spinUntil([&] { return answer.has_value(); });
    return answer;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The settings file as written plus every data value in it decoded, so a search sees
// text hidden in base64 too.
std::string settingsText(const std::filesystem::path& path) {
    std::string text = fileText(path);
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object()) return text;
    for (const auto& [key, value] : parsed->items())
        if (value.is_object() && value.contains("data") && value["data"].is_string())
            text += "\n" + base64DecodeStrict(value["data"].get<std::string>()).value_or("<bad base64>");
    return text;
}

struct KeyFixture {
    fakes::TempFiles files;
    std::filesystem::path settingsFile = files.root() / "config" / "brevalon" / "defaults.json";

    std::shared_ptr<AIKeyStore> makeStore(Credentials& credentials, std::unique_ptr<JsonFileSettings>& settings) {
        settings = std::make_unique<JsonFileSettings>(files, settingsFile);
        return AIKeyStore::create(*settings, credentials, {});
    }
};

}  // namespace

TEST(SecretServiceCredentials, KeyTextsLiveInTheKeyringAndNeverInSettings) {
    gtk::SecretServiceCredentials credentials{{}};
    KeyFixture fixture;
    const std::string secret = "sk-integration-" + std::to_string(g_get_real_time());

    std::unique_ptr<JsonFileSettings> settings;
    auto store = fixture.makeStore(credentials, settings);
    store->add("云端", secret);
    const std::string id = store->keys()[0].id;
    ASSERT_TRUE(spinUntil([&] { return settingsText(fixture.settingsFile).find(id) != std::string::npos; }))
        << "the record was not written once the keyring had its key";
    EXPECT_TRUE(store->credentialsAvailable());
    EXPECT_FALSE(store->isKeptForThisRunOnly(id));
    EXPECT_EQ(settingsText(fixture.settingsFile).find(secret), std::string::npos);

    // A new instance (a restart) gets the name at once and the key text from the keyring.
    std::unique_ptr<JsonFileSettings> settings2;
    auto restarted = fixture.makeStore(credentials, settings2);
    ASSERT_EQ(restarted->keys().size(), 1u);
    EXPECT_EQ(restarted->keys()[0].name, "云端");
    ASSERT_TRUE(spinUntil([&] { return !restarted->keys()[0].key.empty(); }));
    EXPECT_EQ(restarted->keys()[0].key, secret);

    restarted->remove(id);
    // The removal runs in the background; the item is gone once a lookup finds nothing.
    ASSERT_TRUE(spinUntil([&] {
        auto answer = lookupNow(credentials, id);
        return answer && !answer->has_value();
    }));
    EXPECT_EQ(settingsText(fixture.settingsFile).find(secret), std::string::npos);
    EXPECT_EQ(settingsText(fixture.settingsFile).find(id), std::string::npos);
}

TEST(SecretServiceCredentials, ARecordCarryingItsKeyMovesIntoTheKeyring) {
    gtk::SecretServiceCredentials credentials{{}};
    KeyFixture fixture;
    const std::string secret = "sk-legacy-" + std::to_string(g_get_real_time());
    const std::string id = "LEGACY-" + std::to_string(g_get_real_time());
    {
        JsonFileSettings seed(fixture.files, fixture.settingsFile);
        std::string records = R"([{"id":")" + id + R"(","name":"旧","key":")" + secret + R"("}])";
        seed.setValue(AIKeyStore::kKeys, Bytes(records.begin(), records.end()));
    }
    std::unique_ptr<JsonFileSettings> settings;
    auto store = fixture.makeStore(credentials, settings);
    EXPECT_EQ(store->keys()[0].key, secret);
    store->save();
    ASSERT_TRUE(spinUntil([&] { return settingsText(fixture.settingsFile).find(secret) == std::string::npos; }));

    auto found = lookupNow(credentials, id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, secret);
    bool removed = false;
    credentials.remove(id, [&](bool) { removed = true; });
    spinUntil([&] { return removed; });
}

TEST(SecretServiceCredentials, WithoutAProviderKeysStayInMemoryForTheRun) {
    // A provider name nobody owns: every call fails, as on a system without a keyring. libsecret
    // reads the name only from the environment, before this test starts a thread; the backend
    // watches the name it is given, the same.
    constexpr const char* nobody = "com.brevalon.NoSuchSecrets";
    g_setenv("SECRET_SERVICE_BUS_NAME", nobody, TRUE);
    gtk::SecretServiceCredentials credentials({.timeLimit = std::chrono::milliseconds(2000), .busName = nobody});
    ASSERT_TRUE(spinUntil([&] { return !credentials.available(); }));

    KeyFixture fixture;
    std::unique_ptr<JsonFileSettings> settings;
    auto store = fixture.makeStore(credentials, settings);
    store->add("临时", "sk-volatile-key");
    const std::string id = store->keys()[0].id;
    ASSERT_TRUE(spinUntil([&] { return store->isKeptForThisRunOnly(id); }));
    EXPECT_FALSE(store->credentialsAvailable());
    EXPECT_EQ(store->keys()[0].key, "sk-volatile-key");
    store->select(id);
    const std::string written = settingsText(fixture.settingsFile);
    EXPECT_EQ(written.find("sk-volatile-key"), std::string::npos);
    EXPECT_NE(written.find(AIKeyStore::kActive), std::string::npos);
}
