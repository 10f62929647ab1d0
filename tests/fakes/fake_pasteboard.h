#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/pasteboard.h"

namespace brevalon::fakes {

// Answers reads at once with what the test put there.
class FakePasteboard : public Pasteboard {
public:
    void read(const std::string& type, std::function<void(std::optional<std::string>)> completion) override {
        auto it = typed.find(type);
        if (it != typed.end()) return completion(it->second);
        completion(plainText);
    }
    void writeText(const std::string& text) override { plainText = text; }

    std::map<std::string, std::string> typed;
    std::optional<std::string> plainText;
};

}  // namespace brevalon::fakes
