#pragma once

#include <string>

#include "platform/pasteboard.h"

namespace brevalon::gtk {

// The GDK clipboard of the default display. GDK carries custom data only under
// "type/subtype" names, so a pasteboard type such as "com.brevalon.skeinfold.envelope" is
// offered and read as "application/x-com.brevalon.skeinfold.envelope" (mimeTypeFor).
class GdkPasteboard : public Pasteboard {
public:
    static std::string mimeTypeFor(const std::string& pasteboardType);

    void read(const std::string& type, std::function<void(std::optional<std::string>)> completion) override;
    void writeText(const std::string& text) override;
};

}  // namespace brevalon::gtk
