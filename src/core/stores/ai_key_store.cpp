/*
 * Keeps the key list in memory and spreads it over two places: ids and names in settings, texts in
 * the credential store. m_homes records for each id where its text stands, which decides what is
 * looked up, written and removed. Loading fills the list, lookups fill in the texts, and the
 * completion of a store call settles the key's home and rewrites the records. Completions hold the
 * object weakly and match keys by id, since either may be gone by then. The same list feeds the
 * configuration script sent to the page.
 */
#include "stores/ai_key_store.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text.h"
#include "base/uuid.h"
#include "platform/credentials.h"
#include "platform/web_view.h"

namespace brevalon {

namespace {

// The stored list decodes whole or not at all.
std::optional<std::vector<AIKey::Stored>> decodeRecords(const Bytes& data) {
    auto parsed = parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<AIKey::Stored> records;
    for (const Json& element : *parsed) {
        auto record = AIKey::decode(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(record).value());
    }
    return records;
}

}  // namespace

std::shared_ptr<AIKeyStore> AIKeyStore::create(Settings& settings, Credentials& credentials, ConfigSources sources) {
    auto store = std::make_shared<AIKeyStore>(settings, credentials, std::move(sources));
    credentials.setReachableAgainListener([weak = store->weakSelf()] {
        auto self = weak.lock();
        if (!self || self->m_unresolved.empty()) return;
        // A copy, since lookUpKeyTexts() erases from m_unresolved as it goes; passed by reference,
        // the set would shrink to empty and start to mean every key.
        auto ids = self->m_unresolved;
        self->lookUpKeyTexts(ids);
    });
    // Not possible in the constructor, where weak_from_this() is still empty and each completion
    // would find no store.
    store->lookUpKeyTexts();
    return store;
}

AIKeyStore::AIKeyStore(Settings& settings, Credentials& credentials, ConfigSources sources)
    : m_settings(settings), m_credentials(credentials), m_sources(std::move(sources)) {
    load();
}

// A list that does not decode leaves no keys; the setting stays as it is until the next save.
void AIKeyStore::load() {
    if (auto data = m_settings.data(kKeys)) {
        if (auto records = decodeRecords(*data)) {
            for (auto& record : *records) {
                // A record without "key" is taken to have its text in the credential store, so it
                // will be looked up.
                m_homes[record.key.id] = record.carriesKeyText ? Home::Clear : Home::Protected;
                m_keys.push_back(std::move(record.key));
            }
        }
    }
    m_activeKeyID = m_settings.text(kActive).value_or("");
}

// With `only` empty, every key kept in protected storage; otherwise just those ids.
void AIKeyStore::lookUpKeyTexts(const std::set<std::string>& only) {
    std::set<std::string> asked;
    for (const AIKey& key : m_keys) {
        // asked limits records sharing an id to one lookup, whose completion then fills in all of
        // them.
        if (m_homes[key.id] != Home::Protected || (!only.empty() && !only.count(key.id)) ||
            !asked.insert(key.id).second)
            continue;
        m_unresolved.erase(key.id);
        ++m_lookupsInFlight;
        m_credentials.lookup(key.id, [weak = weakSelf(), id = key.id](std::optional<std::string> text) {
            auto self = weak.lock();
            if (!self) return;
            --self->m_lookupsInFlight;
            if (text) {
                for (AIKey& k : self->m_keys)
                    if (k.id == id) k.key = *text;
                self->m_textArrived = true;
                self->publish();
            } else if (!self->m_credentials.available() && self->hasRecord(id)) {
                // A missing text is queued for another try only if the credentials are unavailable
                // at that moment. Keys removed meanwhile are not queued.
                self->m_unresolved.insert(id);
            }
            // One notice for a whole round of lookups, not one per key.
            if (self->m_lookupsInFlight == 0 && std::exchange(self->m_textArrived, false) && self->m_keyTextsArrived)
                self->m_keyTextsArrived();
        });
    }
}

bool AIKeyStore::credentialsAvailable() const {
    return m_credentials.available();
}

bool AIKeyStore::isKeptForThisRunOnly(const std::string& id) const {
    auto it = m_homes.find(id);
    return it != m_homes.end() && it->second == Home::ThisRunOnly;
}

bool AIKeyStore::hasRecord(const std::string& id) const {
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const AIKey& k) { return k.id == id; });
}

void AIKeyStore::add(std::string_view name, std::string_view key) {
    AIKey record;
    record.id = makeUuid();
    // Counted before the new key joins the list: with two keys present, an empty name gives "自定义
    // 3".
    record.name = name.empty() ? "自定义 " + std::to_string(m_keys.size() + 1) : std::string(name);
    record.key = trimSpacesAndTabs(key);
    // Home and record are in place before the store call, as its completion looks for both. The
    // save below leaves the key out while it is still Storing.
    m_homes[record.id] = Home::Storing;
    m_keys.push_back(record);
    moveToProtectedStorage(record.id, record.key);
    save();
    publish();
}

void AIKeyStore::remove(const std::string& idToRemove) {
    // Callers often pass the id of a record in m_keys itself, which the erase destroys.
    const std::string id = idToRemove;
    std::erase_if(m_keys, [&](const AIKey& k) { return k.id == id; });
    if (m_activeKeyID == id) m_activeKeyID.clear();
    auto home = m_homes.find(id);
    if (home != m_homes.end()) {
        // ThisRunOnly texts were refused by the credential store, so there is nothing to take out.
        // A store call still in flight is dealt with in its completion.
        if (home->second != Home::ThisRunOnly) m_credentials.remove(id, [](bool) {});
        m_homes.erase(home);
    }
    save();
    publish();
}

void AIKeyStore::select(const std::string& id) {
    m_activeKeyID = id == builtinID ? std::string() : id;
    save();
    publish();
}

// Writes the records and the selection. Key texts still in the clear from before are
// offered to the credential store; they leave the setting only once it has them.
void AIKeyStore::save() {
    for (const AIKey& key : m_keys)
        if (m_homes[key.id] == Home::Clear) moveToProtectedStorage(key.id, key.key);
    writeRecords();
    m_settings.setValue(kActive, m_activeKeyID);
}

void AIKeyStore::moveToProtectedStorage(const std::string& id, const std::string& text) {
    // One store call per id at a time: further saves while a Clear key is moving do not offer it
    // again.
    if (!m_moving.insert(id).second) return;
    m_credentials.store(id, text, [weak = weakSelf(), id](bool ok) {
        auto self = weak.lock();
        if (!self) return;
        self->m_moving.erase(id);
        if (!self->hasRecord(id)) {
            // Removed while it was being stored: take it back out.
            if (ok) self->m_credentials.remove(id, [](bool) {});
            return;
        }
        // On failure a Clear key stays Clear, so its text remains in settings and the next save
        // tries again; a key added in this run falls back to memory only.
        Home& home = self->m_homes[id];
        if (ok)
            home = Home::Protected;
        else if (home == Home::Storing)
            home = Home::ThisRunOnly;
        self->writeRecords();
        self->publish();
    });
}

void AIKeyStore::writeRecords() {
    Json records = Json::array();
    for (const AIKey& key : m_keys) {
        Home home = m_homes[key.id];
        // Written now, such a key would come back at the next start as a record whose text may be
        // nowhere.
        if (home == Home::Storing || home == Home::ThisRunOnly) continue;
        Json record = key.encodeRecord();
        if (home == Home::Clear) record["key"] = key.key;
        records.push_back(std::move(record));
    }
    std::string text = compactJson(records);
    m_settings.setValue(kKeys, Bytes(text.begin(), text.end()));
}

Json AIKeyStore::configuration() const {
    Json keys = Json::array();
    // Texts whose lookup has not finished go out empty.
    for (const AIKey& key : m_keys) keys.push_back(Json{{"id", key.id}, {"name", key.name}, {"key", key.key}});
    Json config{{"keys", std::move(keys)},
                {"activeKeyId", m_activeKeyID},
                {"subjects", m_sources.subjects ? m_sources.subjects() : TextList{}}};
    if (std::string theme = m_sources.themeName ? m_sources.themeName() : std::string(); !theme.empty())
        config["theme"] = std::move(theme);
    return config;
}

std::string AIKeyStore::configurationScript() const {
    // The && guard makes the script do nothing on a page that has not defined the function yet.
    return "window.__qzApplyConfig && window.__qzApplyConfig(" + compactJson(configuration()) + ");";
}

void AIKeyStore::injectConfig(WebView* web) const {
    if (web) web->evaluateScript(configurationScript());
}

std::function<void(WebView&)> AIKeyStore::configurationSender(std::weak_ptr<AIKeyStore> store) {
    return [store = std::move(store)](WebView& web) {
        if (auto keys = store.lock()) keys->injectConfig(&web);
    };
}

}  // namespace brevalon
