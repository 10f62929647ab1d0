#pragma once

#include <filesystem>
#include <memory>

#include <gtk/gtk.h>

#include "platform/worker.h"

namespace brevalon::gtk {

// Decodes the board's kept picture on a worker while the toolkit and the engine start, so the
// first frame finds it ready instead of decoding it on the main thread. Whether it is shown is
// only known later (the day, the theme, the page): one never shown is let go unseen.
class KeptPictureLoader {
public:
    KeptPictureLoader(Worker& worker, std::filesystem::path file);
    ~KeptPictureLoader();
    KeptPictureLoader(const KeptPictureLoader&) = delete;
    KeptPictureLoader& operator=(const KeptPictureLoader&) = delete;

    // The picture at file, as keptPictureTexture reads it (a reference of the caller's own, or
    // null): the one decoded ahead, once, for the file it was started on; decoded here otherwise.
    GdkTexture* take(const std::filesystem::path& file);
    // Nothing more is asked for: what was decoded ahead goes.
    void release();

private:
    std::filesystem::path m_file;
    GdkTexture* m_texture = nullptr;  // written by the job, read once it has ended
    std::unique_ptr<Worker::Job> m_job;
};

}  // namespace brevalon::gtk
