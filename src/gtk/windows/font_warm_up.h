#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pango/pango.h>

#include "platform/worker.h"

namespace brevalon::gtk {

// Lays out the first frame's words on a worker while the toolkit and the engine start, in a font
// map of its own that then becomes the main thread's: fontconfig's set-up, the CJK faces' files,
// their shaping tables and glyphs are then ready when the window is first measured and painted.
// Pango's default font map is one per thread, so one warmed elsewhere has to be handed over;
// until then the worker is its only user. The toolkit's font setting is not known before the
// display is open: the words are laid out in the default family, in the two weights the window
// uses, which loads the same CJK faces the window's words fall back to.
class FontWarmUp {
public:
    FontWarmUp(Worker& worker, std::vector<std::string> words);
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the worker and makes its font map the calling thread's default, before any of
    // the window's words are measured there.
    void install();

private:
    PangoFontMap* m_map = nullptr;  // written by the job, read once it has ended
    std::unique_ptr<Worker::Job> m_job;
};

}  // namespace brevalon::gtk
