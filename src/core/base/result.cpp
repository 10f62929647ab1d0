/*
 * Turns an Error into one line of text for logs.
 */
#include "base/result.h"

#include <cstdio>
#include <cstring>

namespace brevalon {

std::string Error::describe() const {
    if (code == 0) return message;
    return message + ": " + std::strerror(code);
}

void logFailure(const Status& status, std::string_view what) {
    if (status) return;
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "brevalon: %.*s failed: %s\n", static_cast<int>(what.size()), what.data(),
                 status.error().describe().c_str());
}

}  // namespace brevalon
