#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brevalon {

// Protected storage for secrets (the Secret Service on Linux), one secret per record id.
// Completions run on the main thread. available() is false when no provider answered;
// callers then keep secrets in memory only and never write them in the clear.
class Credentials {
public:
    virtual ~Credentials() = default;
    virtual bool available() const = 0;
    virtual void store(const std::string& id, const std::string& secret, std::function<void(bool ok)> completion) = 0;
    virtual void lookup(const std::string& id, std::function<void(std::optional<std::string>)> completion) = 0;
    virtual void remove(const std::string& id, std::function<void(bool ok)> completion) = 0;
};

}  // namespace brevalon
