#pragma once

#include <cstddef>
#include <string>

#include "platform/pasteboard.h"

typedef struct _GCancellable GCancellable;

namespace brevalon::gtk {

// The GDK clipboard of the default display. GDK carries custom data only under
// "type/subtype" names, so a pasteboard type such as "com.brevalon.skeinfold.envelope" is
// offered and read as "application/x-com.brevalon.skeinfold.envelope" (mimeTypeFor).
// Whatever is on the clipboard is read only up to maxBytes: a longer value stops the read
// there and counts as absent (the envelope then falls back to the plain text, read the same way).
// A read still in flight when the pasteboard goes is cancelled and never completes: its
// completion may hold objects that went before it.
class GdkPasteboard : public Pasteboard {
public:
    static constexpr std::size_t defaultMaxBytes = 16 * 1024 * 1024;

    explicit GdkPasteboard(std::size_t maxBytes = defaultMaxBytes);
    ~GdkPasteboard() override;
    GdkPasteboard(const GdkPasteboard&) = delete;
    GdkPasteboard& operator=(const GdkPasteboard&) = delete;

    static std::string mimeTypeFor(const std::string& pasteboardType);

    void read(const std::string& type, std::function<void(std::optional<std::string>)> completion) override;
    void writeText(const std::string& text) override;

private:
    std::size_t m_maxBytes;
    GCancellable* m_cancellable;
};

}  // namespace brevalon::gtk
