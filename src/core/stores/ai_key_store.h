#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/observable.h"
#include "platform/settings.h"
#include "stores/ai_key.h"

namespace brevalon {

class Credentials;
class WebView;

// The user's custom AI keys, which one is active, and the configuration script that tells
// the board page about keys, subjects and the theme name.
//
// Ids and names live in settings; key texts live in protected credential storage. At start
// the list comes from settings at once and each key text arrives as its lookup completes
// (published each time); the configuration script sends what is known by then, and once the
// lookups in flight are all done with at least one text found, onKeyTextsArrived's listener
// runs so the page can be told again. A lookup the provider failed is made again when the
// provider answers again. When the credential store cannot be reached, keys added in this
// run stay in memory for the run and nothing about them is written. Main thread only.
class AIKeyStore : public Observable, public std::enable_shared_from_this<AIKeyStore> {
public:
    static constexpr const char* kKeys = "ai.customKeys";
    static constexpr const char* kActive = "ai.activeKeyID";
    static constexpr const char* builtinID = "__builtin__";  // the built-in key in the selection UI

    // Where the configuration object's subjects and theme name come from, read when it is built.
    struct ConfigSources {
        std::function<TextList()> subjects;
        std::function<std::string()> themeName;
    };

    // Always held by a shared_ptr: credential completions hold the store weakly.
    static std::shared_ptr<AIKeyStore> create(Settings& settings, Credentials& credentials, ConfigSources sources);

    const std::vector<AIKey>& keys() const { return m_keys; }
    const std::string& activeKeyID() const { return m_activeKeyID; }
    bool isBuiltinActive() const { return m_activeKeyID.empty(); }
    // False while the protected storage is unreachable: new keys then last for this run only.
    bool credentialsAvailable() const;
    // True for a key whose text could not be put into protected storage.
    bool isKeptForThisRunOnly(const std::string& id) const;

    // An empty name becomes "自定义 " + (count + 1); the key is trimmed of spaces and tabs.
    void add(std::string_view name, std::string_view key);
    void remove(const std::string& id);
    void select(const std::string& id);  // builtinID selects the built-in key
    void save();

    Json configuration() const;
    std::string configurationScript() const;
    void injectConfig(WebView* web) const;  // no web view, no script

    // The configuration half of the page-ready answer, for WebViewCoordinator::PageAnswers.
    static std::function<void(WebView&)> configurationSender(std::weak_ptr<AIKeyStore> store);

    // Runs after key texts looked up in the background arrived (see above). One listener.
    void onKeyTextsArrived(std::function<void()> listener) { m_keyTextsArrived = std::move(listener); }

    AIKeyStore(Settings& settings, Credentials& credentials, ConfigSources sources);  // use create()

private:
    // Where a key's text is kept durably.
    enum class Home {
        Protected,    // in the credential store (or looked up there at start)
        Clear,        // still in the settings record, from before; moves at the next save
        Storing,      // added in this run, being stored; not in settings until it is
        ThisRunOnly,  // the credential store refused it; memory only
    };

    void load();
    void lookUpKeyTexts(const std::set<std::string>& only = {});
    void moveToProtectedStorage(const std::string& id, const std::string& text);
    void writeRecords();
    std::weak_ptr<AIKeyStore> weakSelf() { return weak_from_this(); }
    bool hasRecord(const std::string& id) const;

    Settings& m_settings;
    Credentials& m_credentials;
    ConfigSources m_sources;
    std::vector<AIKey> m_keys;
    std::string m_activeKeyID;
    std::map<std::string, Home> m_homes;
    std::set<std::string> m_moving;      // ids with a store call in flight
    std::set<std::string> m_unresolved;  // ids whose lookup the provider failed
    int m_lookupsInFlight = 0;
    bool m_textArrived = false;  // by a lookup in flight now
    std::function<void()> m_keyTextsArrived;
};

}  // namespace brevalon
