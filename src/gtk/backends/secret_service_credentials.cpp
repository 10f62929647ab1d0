#include "gtk/backends/secret_service_credentials.h"

#include <libsecret/secret.h>

#include <utility>

namespace brevalon::gtk {

struct SecretServiceCredentials::State {
    std::chrono::milliseconds timeLimit;
    std::string busName;
    bool available = true;             // no failure seen yet
    SecretService* service = nullptr;  // once a session is open
    std::function<void()> reachableAgain;
    guint watch = 0;  // of the provider's bus name

    ~State() {
        if (service) g_object_unref(service);
    }
};

namespace {

using State = SecretServiceCredentials::State;
// Starts the operation on an open service.
using Start = std::function<void(SecretService*, GCancellable*, GAsyncReadyCallback, gpointer)>;
// Reads the operation's result; returns the delivery to the caller, run once availability is settled.
using Finish = std::function<std::function<void()>(SecretService*, GAsyncResult*, GError**)>;

// Items are found by this schema's name and the record id.
const SecretSchema* schema() {
    static const SecretSchema value = {
        "com.brevalon.Brevalon.AIKey",
        SECRET_SCHEMA_NONE,
        {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &value;
}

// One call in flight: its cancellable, the timer that cancels it, and its three steps.
// libsecret reports back exactly once per step, also after a cancel, and the call ends there.
struct Call {
    std::shared_ptr<State> state;
    Start start;  // none for the opening probe
    Finish finish;
    std::function<void()> fail;
    GCancellable* cancellable = g_cancellable_new();
    guint timer = 0;

    ~Call() {
        if (timer) g_source_remove(timer);
        g_object_unref(cancellable);
    }
};

// Any error, a timeout included, means the provider cannot be relied on just now.
void settle(Call* call, bool answered, std::function<void()> deliver) {
    auto state = call->state;
    bool cameBack = !state->available && answered;
    state->available = answered;
    delete call;
    deliver();
    if (cameBack && state->reachableAgain) state->reachableAgain();
}

void operationDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<Call*>(data);
    GError* error = nullptr;
    auto deliver = call->finish(SECRET_SERVICE(source), result, &error);
    bool answered = error == nullptr;
    g_clear_error(&error);
    settle(call, answered, std::move(deliver));
}

void serviceOpened(GObject*, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<Call*>(data);
    GError* error = nullptr;
    SecretService* service = secret_service_open_finish(result, &error);
    g_clear_error(&error);
    if (!service) return settle(call, false, call->fail);
    if (call->state->service)
        g_object_unref(service);  // another call opened one first
    else
        call->state->service = service;
    if (!call->start) return settle(call, true, [] {});
    call->start(call->state->service, call->cancellable, operationDone, call);
}

void begin(const std::shared_ptr<State>& state, Start start, Finish finish, std::function<void()> fail) {
    if (!start && state->service) return;
    auto* call = new Call{state, std::move(start), std::move(finish), std::move(fail)};
    call->timer = g_timeout_add(
        static_cast<guint>(state->timeLimit.count()),
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            c->timer = 0;
            g_cancellable_cancel(c->cancellable);
            return G_SOURCE_REMOVE;
        },
        call);
    if (state->service && call->start) return call->start(state->service, call->cancellable, operationDone, call);
    // libsecret picks the bus name itself: SECRET_SERVICE_BUS_NAME, else the standard one. It
    // replaces any name a SecretService is made with, so the name this was given is only watched.
    secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, call->cancellable, serviceOpened,
                        call);
}

// Attribute tables are copied into the D-Bus message when a call starts, so each lives
// only as long as the start.
struct Attributes {
    explicit Attributes(const std::string& id) : table(secret_attributes_build(schema(), "id", id.c_str(), nullptr)) {}
    ~Attributes() { g_hash_table_unref(table); }
    GHashTable* table;
};

}  // namespace

SecretServiceCredentials::SecretServiceCredentials(Options options) : m_state(std::make_shared<State>()) {
    m_state->timeLimit = options.timeLimit;
    m_state->busName = std::move(options.busName);
    begin(m_state, nullptr, nullptr, [] {});
    // A provider that failed or was missing may start (again) later: open a fresh session
    // when its name shows up, so what failed can be asked again.
    m_state->watch = g_bus_watch_name(
        G_BUS_TYPE_SESSION, m_state->busName.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
            static_cast<SecretServiceCredentials*>(self)->providerAppeared();
        },
        nullptr, this, nullptr);
}

SecretServiceCredentials::~SecretServiceCredentials() {
    if (m_state->watch) g_bus_unwatch_name(m_state->watch);
    m_state->reachableAgain = nullptr;
}

void SecretServiceCredentials::providerAppeared() {
    if (m_state->available) return;
    if (m_state->service) g_clear_object(&m_state->service);  // its session died with the old provider
    begin(m_state, nullptr, nullptr, [] {});
}

void SecretServiceCredentials::setReachableAgainListener(std::function<void()> listener) {
    m_state->reachableAgain = std::move(listener);
}

bool SecretServiceCredentials::available() const {
    return m_state->available;
}

void SecretServiceCredentials::store(const std::string& id, const std::string& secret,
                                     std::function<void(bool ok)> completion) {
    auto start = [id, secret](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback done,
                              gpointer data) {
        Attributes attributes(id);
        SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
        secret_service_store(service, schema(), attributes.table, SECRET_COLLECTION_DEFAULT, "Brevalon AI key", value,
                             cancellable, done, data);
        secret_value_unref(value);
    };
    auto finish = [completion](SecretService* service, GAsyncResult* result, GError** error) {
        bool ok = secret_service_store_finish(service, result, error) && !*error;
        return std::function<void()>([completion, ok] { completion(ok); });
    };
    begin(m_state, start, finish, [completion] { completion(false); });
}

void SecretServiceCredentials::lookup(const std::string& id,
                                      std::function<void(std::optional<std::string>)> completion) {
    auto start = [id](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        Attributes attributes(id);
        secret_service_lookup(service, schema(), attributes.table, cancellable, done, data);
    };
    auto finish = [completion](SecretService* service, GAsyncResult* result, GError** error) {
        std::optional<std::string> text;
        if (SecretValue* value = secret_service_lookup_finish(service, result, error)) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            text = std::string(bytes, length);
            secret_value_unref(value);
        }
        return std::function<void()>([completion, text = std::move(text)] { completion(text); });
    };
    begin(m_state, start, finish, [completion] { completion(std::nullopt); });
}

void SecretServiceCredentials::remove(const std::string& id, std::function<void(bool ok)> completion) {
    auto start = [id](SecretService* service, GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        Attributes attributes(id);
        secret_service_clear(service, schema(), attributes.table, cancellable, done, data);
    };
    auto finish = [completion](SecretService* service, GAsyncResult* result, GError** error) {
        secret_service_clear_finish(service, result, error);  // false without error: nothing to remove
        bool ok = *error == nullptr;
        return std::function<void()>([completion, ok] { completion(ok); });
    };
    begin(m_state, start, finish, [completion] { completion(false); });
}

}  // namespace brevalon::gtk
