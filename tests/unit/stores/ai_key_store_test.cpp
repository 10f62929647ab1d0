/*
 * Checks how AIKeyStore splits a key between two places: id and name go into the settings, the key
 * text into the credential store. Credential calls finish when the manual queue is run, so a test
 * can look at the state before and after a lookup or a write. Much of it concerns the time
 * between: a record waits until its text is stored, a text that cannot be moved stays where it
 * was, and a removal may overtake the storing. The last tests follow the configuration from the
 * store into the page's scripts.
 */
#include <gtest/gtest.h>

#include "base/notification_center.h"
#include "board/web_view_coordinator.h"
#include "fakes/fake_website_data.h"
#include "fakes/manual_main_queue.h"
#include "fakes/memory_credentials.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_haptics.h"
#include "fakes/recording_web_view.h"
#include "fakes/temp_files.h"
#include "posix/thread_worker.h"
#include "stores/ai_key_store.h"
#include "stores/native_store.h"

using namespace brevalon;

namespace {

// The key list is stored as bytes and the active id as text, so both forms are read. The markers
// keep an absent setting apart from one that holds empty text.
std::string settingText(const fakes::MemorySettings& settings, const char* key) {
    auto it = settings.values.find(key);
    if (it == settings.values.end()) return "<absent>";
    if (auto* bytes = std::get_if<Bytes>(&it->second)) return std::string(bytes->begin(), bytes->end());
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return "<other>";
}

// The setting must be there, since the marker for an absent one does not parse as JSON.
Json storedRecords(const fakes::MemorySettings& settings) {
    return Json::parse(settingText(settings, AIKeyStore::kKeys));
}

// Puts the bytes straight into the map, so the settings' write count stays at 0 and later shows
// what the store itself wrote.
void putRecords(fakes::MemorySettings& settings, const std::string& json) {
    settings.values[AIKeyStore::kKeys] = Bytes(json.begin(), json.end());
}

class AIKeyStoreTest : public testing::Test {
protected:
    std::shared_ptr<AIKeyStore> makeStore() {
        // The callbacks read the fixture's members at the time of the call, so a test can change
        // the subjects or the theme after the store is made.
        return AIKeyStore::create(settings, credentials, {[this] { return subjects; }, [this] { return theme; }});
    }

    fakes::MemorySettings settings;
    fakes::ManualMainQueue queue;
    ThreadWorker worker;
    // Takes the queue, so it has to be declared after it.
    fakes::MemoryCredentials credentials{queue};
    TextList subjects{"语文", "数学"};
    std::string theme = "石墨";
};

}  // namespace

TEST_F(AIKeyStoreTest, AddNamesTrimsAndKeepsTheSelection) {
    auto store = makeStore();
    store->add("A", "k1");
    store->add("B", "k2");
    store->add("", "k3");
    // Two keys are there already, so an unnamed one gets the number 3.
    EXPECT_EQ(store->keys()[2].name, "自定义 3");
    store->remove(store->keys()[0].id);
    store->add("", "k4");
    EXPECT_EQ(store->keys()[2].name, "自定义 3");  // the count, not a sequence

    store->add("   ", " \tsk-abc\t ");
    store->add("nl", "\nsk-def\n");
    // Only an empty name is replaced by a numbered one; three spaces are kept as given.
    EXPECT_EQ(store->keys()[3].name, "   ");
    EXPECT_EQ(store->keys()[3].key, "sk-abc");
    EXPECT_EQ(store->keys()[4].key, "\nsk-def\n");  // line breaks stay
    // Adding keys does not select any of them.
    EXPECT_TRUE(store->isBuiltinActive());
    for (const auto& k : store->keys()) {
        EXPECT_EQ(k.id.size(), 36u);
        // The ids have the UUID layout: 8 digits, a dash, 4 digits and a dash come first, so index
        // 14 holds the version digit.
        EXPECT_EQ(k.id[14], '4');
    }
    EXPECT_NE(store->keys()[0].id, store->keys()[1].id);
}

TEST_F(AIKeyStoreTest, RemoveAndSelectRules) {
    auto store = makeStore();
    store->add("A", "k1");
    store->add("B", "k2");
    const std::string a = store->keys()[0].id, b = store->keys()[1].id;

    store->select(a);
    // Removing a key that is not active leaves the selection, while removing the active one goes
    // back to the built-in key, stored as empty text.
    store->remove(b);
    EXPECT_EQ(store->activeKeyID(), a);
    store->remove(a);
    EXPECT_TRUE(store->isBuiltinActive());
    EXPECT_EQ(settingText(settings, AIKeyStore::kActive), "");

    store->select("NO-SUCH-ID");
    // An id that matches no key is kept and passed on to the page unchanged.
    EXPECT_EQ(store->activeKeyID(), "NO-SUCH-ID");
    EXPECT_EQ(settingText(settings, AIKeyStore::kActive), "NO-SUCH-ID");
    EXPECT_EQ(store->configuration()["activeKeyId"], "NO-SUCH-ID");
    store->select(AIKeyStore::builtinID);
    EXPECT_EQ(store->activeKeyID(), "");
    EXPECT_EQ(settingText(settings, AIKeyStore::kActive), "");
}

TEST_F(AIKeyStoreTest, KeyTextsGoToCredentialsAndNeverIntoSettings) {
    auto store = makeStore();
    int published = 0;
    auto sub = store->subscribe([&] { ++published; });
    store->add("A", "sk-secret-1");
    const std::string id = store->keys()[0].id;
    // Until the credential store has it, the record is not written at all.
    EXPECT_EQ(storedRecords(settings), Json::array());
    queue.runPending();
    EXPECT_EQ(credentials.items.at(id), "sk-secret-1");
    EXPECT_EQ(storedRecords(settings), Json::parse(R"([{"id":")" + id + R"(","name":"A"}])"));
    // The add and the completed credential write together publish twice.
    EXPECT_EQ(published, 2);
    EXPECT_TRUE(store->credentialsAvailable());
    EXPECT_FALSE(store->isKeptForThisRunOnly(id));

    store->remove(id);
    queue.runPending();
    EXPECT_TRUE(credentials.items.empty());
    // Goes through all settings and not just the key list, so the text cannot have ended up under
    // another name.
    for (const auto& [key, value] : settings.values)
        EXPECT_EQ(settingText(settings, key.c_str()).find("sk-secret"), std::string::npos) << key;
}

TEST_F(AIKeyStoreTest, StartShowsRecordsAtOnceAndFillsKeyTextsAsLookupsComplete) {
    putRecords(settings, R"([{"id":"A1","name":"one"},{"id":"B2","name":"two"}])");
    settings.values[AIKeyStore::kActive] = std::string("B2");
    credentials.items = {{"A1", "sk-1"}, {"B2", "sk-2"}};
    auto store = makeStore();
    int published = 0;
    auto sub = store->subscribe([&] { ++published; });
    ASSERT_EQ(store->keys().size(), 2u);
    // The record is listed with an empty key text until its lookup completes.
    EXPECT_EQ(store->keys()[0], (AIKey{"A1", "one", ""}));
    EXPECT_EQ(store->activeKeyID(), "B2");
    EXPECT_EQ(store->configuration()["keys"][0]["key"], "");  // what is known so far

    queue.runPending();
    EXPECT_EQ(store->keys()[0], (AIKey{"A1", "one", "sk-1"}));
    EXPECT_EQ(store->keys()[1], (AIKey{"B2", "two", "sk-2"}));
    // Two records make two lookups, with one notification for each.
    EXPECT_EQ(published, 2);
    // Loading must not save: the records still lack their key texts at that point.
    EXPECT_EQ(settings.writes, 0);
}

TEST_F(AIKeyStoreTest, ARecordCarryingItsKeyMovesItAtTheNextSave) {
    const std::string stored = R"([{"id":"A1","name":"old","key":"sk-legacy"}])";
    putRecords(settings, stored);
    auto store = makeStore();
    queue.runPending();
    EXPECT_EQ(store->keys()[0], (AIKey{"A1", "old", "sk-legacy"}));
    EXPECT_EQ(settingText(settings, AIKeyStore::kKeys), stored);  // untouched until a save
    EXPECT_EQ(credentials.stores, 0);

    // While the credential store refuses it, the text stays where it was rather than being lost.
    credentials.reachable = false;
    // Selecting also saves, which makes this the first attempt to move the text.
    store->select("A1");
    queue.runPending();
    EXPECT_EQ(storedRecords(settings)[0]["key"], "sk-legacy");

    credentials.reachable = true;
    store->save();
    queue.runPending();
    EXPECT_EQ(credentials.items.at("A1"), "sk-legacy");
    // The text leaves the record after the credential store has taken it, so at each step at least
    // one of the two places holds it.
    EXPECT_EQ(storedRecords(settings), Json::parse(R"([{"id":"A1","name":"old"}])"));
    EXPECT_EQ(store->keys()[0].key, "sk-legacy");

    // A second store on the same settings and credentials stands for the next start of the app.
    auto restarted = makeStore();
    queue.runPending();
    EXPECT_EQ(restarted->keys()[0], (AIKey{"A1", "old", "sk-legacy"}));
}

TEST_F(AIKeyStoreTest, AStoredListThatDoesNotDecodeLeavesNoKeysAndTheSettingAlone) {
    // One bad record discards the whole list: in the first case A1 is sound, but B2 has no name.
    // The others have a key or a name of the wrong type, an object in place of the list, a byte
    // that is not valid UTF-8, and text that is not JSON.
    const std::string cases[] = {
        R"([{"id":"A1","name":"one"},{"id":"B2"}])",
        R"([{"id":"A1","name":"one","key":5}])",
        R"({"id":"A1","name":"one"})",
        R"([{"id":"A1","name":null}])",
        "[\"\xff\"]",
        "not json",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        fakes::MemorySettings local;
        putRecords(local, text);
        auto store = AIKeyStore::create(local, credentials, {});
        EXPECT_TRUE(store->keys().empty());
        EXPECT_EQ(local.writes, 0);
        EXPECT_EQ(settingText(local, AIKeyStore::kKeys), text);
        store->select(AIKeyStore::builtinID);
        // The stored text is left alone until the next save, which then writes the empty list.
        EXPECT_EQ(settingText(local, AIKeyStore::kKeys), "[]");
    }
}

TEST_F(AIKeyStoreTest, WithoutCredentialStorageNewKeysLastForThisRunOnly) {
    credentials.reachable = false;
    auto store = makeStore();
    store->add("A", "sk-volatile");
    const std::string id = store->keys()[0].id;
    queue.runPending();
    EXPECT_FALSE(store->credentialsAvailable());
    EXPECT_TRUE(store->isKeptForThisRunOnly(id));
    EXPECT_EQ(store->keys()[0].key, "sk-volatile");
    EXPECT_EQ(store->configuration()["keys"][0]["key"], "sk-volatile");
    store->select(id);
    // Selecting saved the list, and the key is still missing from it: a record without a stored
    // text would come back after a restart with nothing behind it.
    EXPECT_EQ(storedRecords(settings), Json::array());
    for (const auto& [key, value] : settings.values)
        EXPECT_EQ(settingText(settings, key.c_str()).find("sk-volatile"), std::string::npos) << key;
    store->remove(id);
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(AIKeyStoreTest, AKeyRemovedWhileBeingStoredIsTakenBackOut) {
    auto store = makeStore();
    store->add("A", "sk-1");
    store->remove(store->keys()[0].id);
    queue.runPending();  // the store completes after the remove ran
    // The first run lets the late store finish, and this one lets the removal that follows it
    // finish too.
    queue.runPending();
    EXPECT_TRUE(credentials.items.empty());
    EXPECT_EQ(storedRecords(settings), Json::array());
}

TEST_F(AIKeyStoreTest, ConfigurationObjectAndScript) {
    auto store = makeStore();
    store->add("A", "sk/1");
    const std::string id = store->keys()[0].id;
    store->select(id);

    Json expected{{"keys", Json::array({Json{{"id", id}, {"name", "A"}, {"key", "sk/1"}}})},
                  {"activeKeyId", id},
                  {"subjects", subjects},
                  {"theme", "石墨"}};
    EXPECT_EQ(store->configuration(), expected);
    theme.clear();
    // An empty theme is left out of the object altogether, so 3 members remain: the keys, the
    // active id and the subjects.
    expected.erase("theme");
    EXPECT_EQ(store->configuration(), expected);
    EXPECT_EQ(store->configuration().size(), 3u);

    const std::string script = store->configurationScript();
    EXPECT_EQ(script, "window.__qzApplyConfig && window.__qzApplyConfig(" + compactJson(expected) + ");");
    EXPECT_NE(script.find("sk/1"), std::string::npos);  // slashes unescaped

    auto web = std::make_shared<fakes::RecordingWebView>();
    // Without a web view there is nothing to send to, and the call must simply return.
    store->injectConfig(nullptr);
    auto send = AIKeyStore::configurationSender(store);
    send(*web);
    EXPECT_EQ(web->scripts, std::vector<std::string>{script});
    // The sender does not keep the store alive, so dropping the last pointer here really ends it.
    store.reset();
    send(*web);  // a sender outliving its store sends nothing
    EXPECT_EQ(web->scripts.size(), 1u);
}

TEST_F(AIKeyStoreTest, ThePageGetsTheConfigurationOnReadyAndConfigReady) {
    auto keys = makeStore();
    keys->add("A", "sk-1");
    fakes::TempFiles files;
    fakes::FakeWebsiteData websiteData{queue};
    fakes::RecordingHaptics haptics;
    NotificationCenter center;
    auto web = std::make_shared<fakes::RecordingWebView>();
    // The second callback writes a marker into the page's own script list, so one comparison
    // covers both what was sent and in which order.
    WebViewCoordinator coordinator(NativeStore::create(files, queue, worker, websiteData), haptics, center, queue,
                                   worker,
                                   {AIKeyStore::configurationSender(keys), [&] { web->scripts.push_back("pack"); }});
    coordinator.web = web;
    coordinator.handleMessage(Json{{"type", "ready"}});
    coordinator.handleMessage(Json{{"type", "configReady"}});
    const std::string config = keys->configurationScript();
    // "ready" runs both callbacks in turn, while "configReady" sends the configuration again
    // without the pack.
    EXPECT_EQ(web->scripts, (std::vector<std::string>{config, "pack", config}));
}
