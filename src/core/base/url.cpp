/*
 * Splits URLs into parts with uriparser, decodes query strings, and decides whether a URL can be
 * requested unchanged. Parsing first repairs stray percent signs, while the request checks refuse
 * any text that would need that repair. Percent decoding here never fails: what is no escape
 * passes through as written.
 */
#include "base/url.h"

#include <uriparser/Uri.h>

namespace brevalon {

namespace {

// A null start means the part is absent, which differs from present but empty: "x:?" has an empty
// query, "x:" has none.
std::optional<std::string> range(const UriTextRangeA& r) {
    if (!r.first) return std::nullopt;
    return std::string(r.first, static_cast<std::size_t>(r.afterLast - r.first));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// RFC 3986 refuses a "%" that starts no escape; links in the wild carry them anyway. Such a
// "%" is read as the character itself: written as "%25" before parsing, it decodes back to "%".
std::string escapeStrayPercents(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Both digits must lie inside the text, so "100%" becomes "100%25" and "%4" becomes
        // "%254", while "%41" is left alone.
        bool escape = i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0;
        out += url[i];
        if (url[i] == '%' && !escape) out += "25";
    }
    return out;
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    std::string text = escapeStrayPercents(url);
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos) != URI_SUCCESS)
        return std::nullopt;
    // The ranges point into text and the parsed structure, so they are copied into strings before
    // either goes away.
    UrlParts parts{range(uri.scheme), range(uri.hostText), range(uri.query)};
    // An authority with an empty host ("x:///path") has no host to compare.
    if (parts.host && parts.host->empty() && !uri.hostData.ip4 && !uri.hostData.ip6) parts.host.reset();
    uriFreeUriMembersA(&uri);
    return parts;
}

std::string percentDecodeLenient(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // One escape yields one byte, 14 * 16 + 4 = 228 for "%E4", so a non-ASCII character is
            // put together from several escapes.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::map<std::string, std::string> parseQueryItems(std::string_view rawQuery) {
    std::map<std::string, std::string> items;
    std::size_t start = 0;
    // With "<=", the empty piece after a final "&" gets its own round and is dropped; start then
    // passes the size and ends the loop.
    while (start <= rawQuery.size()) {
        std::size_t end = rawQuery.find('&', start);
        if (end == std::string_view::npos) end = rawQuery.size();
        std::string_view piece = rawQuery.substr(start, end - start);
        // Splitting comes before decoding, so "a=1%262" is one item with the value "1&2". Only the
        // first "=" counts: "a=b=c" gives "a" the value "b=c".
        std::size_t eq = piece.find('=');
        if (!piece.empty() && eq != std::string_view::npos)
            items[percentDecodeLenient(piece.substr(0, eq))] = percentDecodeLenient(piece.substr(eq + 1));
        start = end + 1;
    }
    return items;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isFormableHttpURL(std::string_view text) {
    // What is requested must be exactly what the server named: a stray "%" would need escaping.
    if (escapeStrayPercents(text) != text) return false;
    auto parts = parseUrl(text);
    // The parser also accepts relative references such as "a/b", so a successful parse alone does
    // not prove a scheme or host.
    if (!parts || !parts->scheme || !parts->host) return false;
    auto scheme = asciiLower(*parts->scheme);
    return scheme == "https" || scheme == "http";
}

bool isFormableHttpsURL(std::string_view text) {
    // The first check has already limited the scheme to http or https, so six characters tell them
    // apart.
    return isFormableHttpURL(text) && asciiLower(text.substr(0, 6)) == "https:";
}

}  // namespace brevalon
