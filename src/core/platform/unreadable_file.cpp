/*
 * Carries a failed load over to the next save: readObject() sets the mark when an existing file
 * does not parse as a JSON object, and mayWrite() has to be asked before writing, because it moves
 * a marked file away first.
 */
#include "platform/unreadable_file.h"

#include <cstdio>
#include <utility>

#include "platform/files.h"

namespace brevalon {

std::optional<Json> UnreadableFile::readObject(const Files& files, const std::filesystem::path& path) {
    if (!files.exists(path)) return std::nullopt;
    auto text = files.read(path);
    auto parsed = text ? parseJson(*text) : Result<Json>(Error::io("unreadable"));
    if (!parsed || !parsed->is_object()) {
        mark();
        return std::nullopt;
    }
    return std::move(*parsed);
}

bool UnreadableFile::mayWrite(Files& files, const std::filesystem::path& path) {
    if (!m_marked) return true;
    if (!files.exists(path)) {
        m_marked = false;
        return true;
    }
    auto aside = path;
    aside += ".unreadable";
    if (auto moved = files.move(path, aside); !moved) {
        // The exchange returns the earlier flag, so repeated refusals print once. The mark stays
        // set, so each later call tries the move again.
        if (!std::exchange(m_toldCannotMove, true))
            std::fprintf(stderr, "%s: cannot keep the unreadable %s aside (%s); not saving\n", m_owner, path.c_str(),
                         moved.error().describe().c_str());
        return false;
    }
    m_marked = false;
    std::fprintf(stderr, "%s: %s %s; kept aside as %s\n", m_owner, path.c_str(), m_what, aside.c_str());
    return true;
}

}  // namespace brevalon
