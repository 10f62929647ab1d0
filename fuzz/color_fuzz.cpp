// Any text as a hex colour: what is accepted is a colour of whole 8-bit channels; written
// back as RRGGBB it reads as the same colour; letter case, surrounding white space and a
// leading "#" never change the outcome.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/url.h"
#include "fuzz_check.h"
#include "themes/colour/app_theme.h"

using namespace brevalon;

namespace {

// The channel as the 0...255 value it was read from; -1 when it is not one.
int byteOf(double channel) {
    double scaled = channel * 255.0;
    double rounded = std::round(scaled);
    if (!(rounded >= 0 && rounded <= 255) || std::fabs(scaled - rounded) > 1e-9) return -1;
    return static_cast<int>(rounded);
}

std::string hexOf(const Color& color) {
    char text[7];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byteOf(color.red), byteOf(color.green), byteOf(color.blue));
    return text;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string text(fuzz::text(data, size));
    auto color = AppTheme::colorFromHex(text);

    FUZZ_CHECK(AppTheme::colorFromHex(asciiLower(text)) == color);
    FUZZ_CHECK(AppTheme::colorFromHex(asciiUpper(text)) == color);
    FUZZ_CHECK(AppTheme::colorFromHex(" \t" + text + "\r\n") == color);
    // A "#" in front is dropped; only in front of white space would it stop that from being trimmed.
    bool startsVisible = text.empty() || (text[0] > ' ' && text[0] < 0x7f);
    if (startsVisible) FUZZ_CHECK(AppTheme::colorFromHex("#" + text) == color);

    bool sixDigits = text.size() == 6 && std::all_of(text.begin(), text.end(), isHexDigit);
    FUZZ_CHECK(color || !sixDigits);
    if (!color) return 0;
    for (double channel : {color->red, color->green, color->blue}) FUZZ_CHECK(byteOf(channel) >= 0);
    if (sixDigits) FUZZ_CHECK(hexOf(*color) == asciiUpper(text));
    auto again = AppTheme::colorFromHex(hexOf(*color));
    FUZZ_CHECK(again && *again == *color);
    return 0;
}
