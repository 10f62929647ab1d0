#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevalon {

class Clock;
class NotificationCenter;
class Pasteboard;
class Settings;
class ThemeLibrary;

// The one door through which a theme pack enters: a bridge URL
// (brevalon://bridge?nonce=N&ts=T) announces a signed envelope on the clipboard. A pack is
// imported only when the URL is fresh, its nonce unused, the envelope matches the URL and
// the pack's signature verifies; the outcome is one line in the library's lastMessage,
// posted as "bridgeMessage". Main thread only.
class BridgeReceiver {
public:
    static constexpr const char* nonceStoreKey = "bridge.usedNonces";
    static constexpr const char* envelopeType = "com.brevalon.skeinfold.envelope";
    static constexpr std::int64_t maxAge = 120;
    // The used-nonce list is cut back to keepNonces, newest kept, once it holds more than maxNonces.
    static constexpr std::size_t maxNonces = 200;
    static constexpr std::size_t keepNonces = 100;

    // The outcomes as the user reads them.
    static constexpr const char* expiredMessage = "桥接失败：链接已过期";
    static constexpr const char* replayedMessage = "桥接失败：重复的请求";
    static constexpr const char* noEnvelopeMessage = "桥接失败：找不到对应的签名信封";
    static constexpr const char* badSignatureMessage = "桥接失败：主题签名校验失败，已拒绝";
    static std::string importedMessage(const std::string& packName);

    BridgeReceiver(Settings& defaults, Pasteboard& pb, Clock& clock, NotificationCenter& center);

    // Any opened URL may come here; those that are not bridge requests are ignored silently.
    // The clipboard is read asynchronously, so the outcome may arrive after this returns.
    void handle(const std::string& url, ThemeLibrary& library);

    // A signed 64-bit decimal: optional sign, one or more digits, nothing else, no overflow.
    static std::optional<std::int64_t> parseTimestamp(std::string_view text);

private:
    void finish(const std::string& nonce, std::int64_t ts, std::optional<std::string> envelopeText,
                ThemeLibrary& library);
    void reject(ThemeLibrary& library, const std::string& message);
    bool nonceUsed(const std::string& nonce) const;
    void recordNonce(const std::string& nonce);

    Settings& m_defaults;
    Pasteboard& m_pb;
    Clock& m_clock;
    NotificationCenter& m_center;
};

}  // namespace brevalon
