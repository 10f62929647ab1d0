#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brevalon {

// The system clipboard ("the general pasteboard"). Reads are asynchronous because the
// owner of the clipboard may be another process; completions run on the main thread.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // The value held under type when it is text; otherwise the plain-text string; otherwise nothing.
    virtual void read(const std::string& type, std::function<void(std::optional<std::string>)> completion) = 0;
    // Puts text on the clipboard as plain text.
    virtual void writeText(const std::string& text) = 0;
};

}  // namespace brevalon
