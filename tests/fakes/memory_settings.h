/*
 * Keeps settings in a map that tests can fill and read directly, and counts the calls that change
 * them.
 */
#pragma once

#include <map>

#include "platform/settings.h"

namespace brevalon::fakes {

class MemorySettings : public Settings {
public:
    std::optional<SettingValue> value(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    // Passing nullopt erases the key, and that counts as a write even when the key was absent.
    void setValue(const std::string& key, std::optional<SettingValue> value) override {
        ++writes;
        if (value)
            values[key] = std::move(*value);
        else
            values.erase(key);
    }

    std::map<std::string, SettingValue> values;
    int writes = 0;
};

}  // namespace brevalon::fakes
