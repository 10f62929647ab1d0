/*
 * Starts decoding one picture at construction and gives its texture away at most once: resetting
 * m_job waits for the worker and also marks the result as spent, so a later take() decodes on the
 * calling thread.
 */
#include "gtk/windows/kept_picture_loader.h"

#include <utility>

#include "gtk/windows/board_cover_picture.h"

namespace brevalon::gtk {

KeptPictureLoader::KeptPictureLoader(Worker& worker, std::filesystem::path file) : m_file(std::move(file)) {
    m_job = worker.start([this] { m_texture = keptPictureTexture(m_file); });
}

KeptPictureLoader::~KeptPictureLoader() {
    release();
}

GdkTexture* KeptPictureLoader::take(const std::filesystem::path& file) {
    if (!m_job || file != m_file) return keptPictureTexture(file);
    m_job.reset();  // waits for the decoding
    return std::exchange(m_texture, nullptr);
}

void KeptPictureLoader::release() {
    m_job.reset();
    if (m_texture) g_object_unref(std::exchange(m_texture, nullptr));
}

}  // namespace brevalon::gtk
