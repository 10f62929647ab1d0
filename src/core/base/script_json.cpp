#include "base/script_json.h"

#include <optional>
#include <string>

#include "base/text.h"

namespace brevalon {

namespace {

// The code unit of a \uXXXX escape starting at text[i] (the backslash), or -1.
int escapedUnit(std::string_view text, std::size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        int digit = hexDigitValue(text[k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHigh(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Rewrites lone surrogate escapes inside string literals as \ufffd; nullopt when there are none,
// so the common text is parsed without a copy.
std::optional<std::string> withoutLoneSurrogates(std::string_view text) {
    std::optional<std::string> out;
    std::size_t copied = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
            continue;
        }
        if (c != '\\') continue;
        int unit = escapedUnit(text, i);
        if (unit < 0) {
            ++i;  // any other escape: skip the escaped character
            continue;
        }
        if (isHigh(unit) && isLow(escapedUnit(text, i + 6))) {
            i += 11;  // a whole pair
            continue;
        }
        if (isHigh(unit) || isLow(unit)) {
            if (!out) out.emplace();
            out->append(text.substr(copied, i - copied));
            out->append("\\ufffd");
            copied = i + 6;
        }
        i += 5;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

}  // namespace

Result<Json> parseJsonFromScript(std::string_view text) {
    if (auto repaired = withoutLoneSurrogates(text)) return parseJson(*repaired);
    return parseJson(text);
}

}  // namespace brevalon
