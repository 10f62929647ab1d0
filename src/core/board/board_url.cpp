/*
 * Builds and recognises the board's private URLs, turns one back into a plain file name, and
 * supplies the content policy and MIME type for serving it. Prefixes are compared without case,
 * but the file name keeps its case. A name is checked both as written and after decoding, so a
 * caller gets either one directory entry's name or nothing.
 */
#include "board/board_url.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace brevalon::BoardUrl {

// The literals join into one string, so each directive needs its closing "; " before the next.
// Images and media may also come from https; scripts, styles, fonts and frames may not.
const char* const contentSecurityPolicy =
    "default-src 'self' brevalon-board: data: blob:; "
    "script-src 'self' brevalon-board: 'unsafe-inline'; "
    "style-src 'self' brevalon-board: 'unsafe-inline'; "
    "img-src 'self' brevalon-board: data: blob: https:; "
    "media-src 'self' brevalon-board: data: blob: https:; "
    "font-src 'self' brevalon-board: data:; "
    "connect-src * 'self' brevalon-board:; "
    "frame-src 'self' brevalon-board:; "
    "child-src 'self' brevalon-board:; "
    "worker-src 'self' brevalon-board: blob:; "
    "object-src 'none'; "
    "base-uri 'self'";

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size test comes first because std::equal reads as many characters of text as the prefix
    // has.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict, unlike a lenient decoder: a cut-off or non-hex escape such as "%4" or "%zz" refuses the
// whole text.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; without it the literal would end before that
    // byte.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

// Nothing is escaped here, so a name holding "%", "?" or "#" does not come back unchanged from
// fileName().
std::string forFile(const std::string& fileName) {
    return std::string(base) + fileName;
}

bool isBoardUrl(std::string_view url) {
    // The colon is part of the prefix, so a longer scheme that merely begins the same way does not
    // match.
    return startsWithNoCase(url, std::string(scheme) + ":");
}

bool belongsInBrowser(std::string_view url) {
    return startsWithNoCase(url, "https:") || startsWithNoCase(url, "http:");
}

std::optional<std::string> fileName(std::string_view url) {
    if (!startsWithNoCase(url, base)) return std::nullopt;
    std::string_view path = url.substr(std::string_view(base).size());
    // With no "?" or "#" the search gives npos, and substr then keeps the whole path.
    path = path.substr(0, path.find_first_of("?#"));
    if (!isPlainName(path)) return std::nullopt;
    auto decoded = percentDecode(path);
    // Decoding can create what the raw text lacked: "%2E%2E" becomes ".." and "a%2Fb" becomes
    // "a/b". It runs once, so "%252F" ends as the plain text "%2F".
    if (!decoded || !isPlainName(*decoded)) return std::nullopt;
    return decoded;
}

std::string mimeType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
    };
    // Only the last suffix counts, so "a.min.js" gives ".js"; lowering it lets "A.PNG" match the
    // table.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = types.find(extension);
    // A missing or unlisted extension is served as plain bytes.
    return it != types.end() ? it->second : "application/octet-stream";
}

}  // namespace brevalon::BoardUrl
