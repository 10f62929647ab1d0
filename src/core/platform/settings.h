#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace brevalon {

using Bytes = std::vector<std::uint8_t>;
using TextList = std::vector<std::string>;
using SettingValue = std::variant<std::string, bool, Bytes, TextList>;

// The user-defaults store: small typed values under text keys, kept across runs.
// Reading a key as a type it does not hold reads as absent; writing no value removes the key.
// Main thread only.
class Settings {
public:
    virtual ~Settings() = default;

    virtual std::optional<SettingValue> value(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, std::optional<SettingValue> value) = 0;
    // Writes what an earlier failed write left only in memory; for the end of the process.
    virtual Status flush() { return Ok{}; }

    std::optional<std::string> text(const std::string& key) const { return as<std::string>(key); }
    std::optional<bool> boolean(const std::string& key) const { return as<bool>(key); }
    std::optional<Bytes> data(const std::string& key) const { return as<Bytes>(key); }
    std::optional<TextList> textList(const std::string& key) const { return as<TextList>(key); }
    void remove(const std::string& key) { setValue(key, std::nullopt); }

private:
    template <class T>
    std::optional<T> as(const std::string& key) const {
        auto v = value(key);
        if (v && std::holds_alternative<T>(*v)) return std::get<T>(*v);
        return std::nullopt;
    }
};

}  // namespace brevalon
