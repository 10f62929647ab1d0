#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/credentials.h"

namespace brevalon::gtk {

// Credentials in the Secret Service (GNOME Keyring, KWallet, KeePassXC …) through libsecret:
// one item per record id under the schema "com.brevalon.Brevalon.AIKey", attribute "id".
// Every call is asynchronous and cancelled after timeLimit, so a frozen provider costs a few
// seconds of waiting in the background, never a hung window. Must be made and used on the
// main thread: completions come back through its main context.
class SecretServiceCredentials : public Credentials {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};
    static constexpr const char* standardBusName = "org.freedesktop.secrets";

    struct Options {
        std::chrono::milliseconds timeLimit = defaultTimeLimit;
        // The provider's name on the session bus, watched so that a provider that starts later is
        // asked again. libsecret takes the name it calls from SECRET_SERVICE_BUS_NAME itself (and
        // cannot be told another), so this is the same value, as main() read it.
        std::string busName = standardBusName;
    };

    // Starts opening a session at once, so available() soon says whether a provider answers.
    explicit SecretServiceCredentials(Options options);

    ~SecretServiceCredentials() override;
    SecretServiceCredentials(const SecretServiceCredentials&) = delete;
    SecretServiceCredentials& operator=(const SecretServiceCredentials&) = delete;

    bool available() const override;
    void store(const std::string& id, const std::string& secret, std::function<void(bool ok)> completion) override;
    void lookup(const std::string& id, std::function<void(std::optional<std::string>)> completion) override;
    void remove(const std::string& id, std::function<void(bool ok)> completion) override;
    void setReachableAgainListener(std::function<void()> listener) override;

    struct State;

private:
    void providerAppeared();

    std::shared_ptr<State> m_state;  // shared with the calls in flight, which may outlive this
};

}  // namespace brevalon::gtk
