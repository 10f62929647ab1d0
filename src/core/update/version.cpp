#include "update/version.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace brevalon {

namespace {

// Decimal digits with at most one leading sign, within the signed 64-bit range.
std::optional<std::int64_t> readPiece(std::string_view piece) {
    std::string_view digits = piece;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a leading '-' but not '+', so parse the sign back in for negatives
    // (that way INT64_MIN still fits).
    std::string_view text = negative ? piece : digits;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::int64_t> numbers(std::string_view version) {
    std::vector<std::int64_t> result;
    while (true) {
        auto dot = version.find('.');
        auto piece = version.substr(0, dot);
        if (!piece.empty())
            if (auto n = readPiece(piece)) result.push_back(*n);
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    return result;
}

}  // namespace

bool isNewer(std::string_view candidate, std::string_view reference) {
    auto a = numbers(candidate);
    auto b = numbers(reference);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::int64_t x = i < a.size() ? a[i] : 0;
        std::int64_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

}  // namespace brevalon
