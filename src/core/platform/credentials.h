#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brevalon {

// Protected storage for secrets (the Secret Service on Linux), one secret per record id.
// Every call completes exactly once, later, on the main thread — also when the provider
// does not answer in time, which counts as a failure.
// available() is false once a provider failed to answer and true again after it did;
// callers then keep new secrets in memory only and never write them in the clear.
class Credentials {
public:
    virtual ~Credentials() = default;
    virtual bool available() const = 0;
    virtual void store(const std::string& id, const std::string& secret, std::function<void(bool ok)> completion) = 0;
    // nullopt when there is no such item or the provider failed.
    virtual void lookup(const std::string& id, std::function<void(std::optional<std::string>)> completion) = 0;
    virtual void remove(const std::string& id, std::function<void(bool ok)> completion) = 0;
    // Runs listener on the main thread each time the provider answers again after a failure
    // (available() turns from false to true), also when it comes back on its own. One
    // listener; setting another replaces it.
    virtual void setReachableAgainListener(std::function<void()> listener) = 0;
};

}  // namespace brevalon
