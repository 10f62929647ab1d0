#pragma once

#include <string_view>

namespace brevalon {

// Whether text can be used as an absolute http(s) URL as it stands: a scheme of "http" or
// "https", "//", a non-empty host, and only characters a URL may carry unescaped (RFC 3986),
// with every "%" starting a two-digit escape. Nothing is escaped or normalised on the way:
// text that needs either is refused, so what is requested is exactly what the server named.
bool isFormableHttpURL(std::string_view text);

}  // namespace brevalon
