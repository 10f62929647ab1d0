/*
 * Reads typed data and text from the default display's clipboard through chains of asynchronous
 * callbacks, and writes plain text to it. read tries the custom format if the clipboard lists it
 * and turns to plain text if it is not listed or yields nothing. Each pending call owns a heap
 * object, Step or CappedRead, with the completion, the byte cap and a reference to the
 * pasteboard's single cancellable. The destructor cancels that cancellable, and each callback
 * tests it before it may call the completion.
 */
#include "gtk/backends/gdk_pasteboard.h"

#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <utility>

namespace brevalon::gtk {

namespace {

// The most one read asks for; a read may return less. At the default cap of 16 MiB, 256 full
// chunks fit exactly.
constexpr gsize chunkBytes = 64 * 1024;

using Completion = std::function<void(std::optional<std::string>)>;

// Reads one clipboard format chunk by chunk, asynchronously (the owner may be another
// process that answers slowly), and gives up as soon as more than maxBytes arrived.
struct CappedRead {
    GInputStream* stream;
    std::size_t maxBytes;
    GCancellable* cancellable;
    Completion done;
    std::string data;

    // Runs on each way out of the read loop. The close gets no cancellable, so it goes ahead even
    // when the read was cancelled, and GIO keeps the stream referenced until the close is done.
    ~CappedRead() {
        g_input_stream_close_async(stream, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
        g_object_unref(stream);
        g_object_unref(cancellable);
    }

    // The new object owns itself until a read callback takes it over. It adds its own references
    // to stream and cancellable, so the caller keeps and releases its own.
    static void start(GInputStream* stream, std::size_t maxBytes, GCancellable* cancellable, Completion done) {
        (new CappedRead{G_INPUT_STREAM(g_object_ref(stream)),
                        maxBytes,
                        G_CANCELLABLE(g_object_ref(cancellable)),
                        std::move(done),
                        {}})
            ->next();
    }

    void next() {
        g_input_stream_read_bytes_async(
            stream, chunkBytes, G_PRIORITY_DEFAULT, cancellable,
            [](GObject* source, GAsyncResult* result, gpointer self) {
                // Ownership comes back here for one round: each early return below deletes the
                // read, and only the release() at the end keeps it for another chunk.
                std::unique_ptr<CappedRead> read(static_cast<CappedRead*>(self));
                GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
                // The cancellable is tested, not just the result, because a chunk may arrive
                // although the pasteboard has gone. done is then destroyed without being called.
                if (g_cancellable_is_cancelled(read->cancellable)) {
                    if (bytes) g_bytes_unref(bytes);
                    return;
                }
                if (!bytes) return read->done(std::nullopt);
                gsize size = 0;
                const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                // With maxBytes at 100000, a first chunk of 65536 fits; a second of 40000 would
                // make 105536, so it is not appended and the value counts as absent. Exactly
                // maxBytes still fits.
                bool fits = read->data.size() + size <= read->maxBytes;
                if (fits) read->data.append(chunk, size);
                g_bytes_unref(bytes);
                // An empty chunk marks the end of the stream. It fits whatever was read before,
                // since data never grows past maxBytes.
                if (size == 0) return read->done(std::move(read->data));
                if (!fits) return read->done(std::nullopt);  // the rest is never read
                read.release()->next();
            },
            this);
    }
};

// One asynchronous step's own data: what it ends with, and the cancellable it was started under.
struct Step {
    std::size_t maxBytes;
    GCancellable* cancellable;
    Completion done;

    // Takes its own reference because the pasteboard may have released its one by the time the
    // callback runs.
    Step(std::size_t maxBytes, GCancellable* cancellable, Completion done)
        : maxBytes(maxBytes), cancellable(G_CANCELLABLE(g_object_ref(cancellable))), done(std::move(done)) {}
    ~Step() { g_object_unref(cancellable); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    bool cancelled() const { return g_cancellable_is_cancelled(cancellable); }
};

// Reads the first of mimeTypes the clipboard offers, within maxBytes; absent otherwise.
void readCapped(GdkClipboard* clipboard, const char* const* mimeTypes, std::size_t maxBytes, GCancellable* cancellable,
                Completion done) {
    gdk_clipboard_read_async(
        clipboard, const_cast<const char**>(mimeTypes), G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Step> step(static_cast<Step*>(data));
            // Finished before the cancel test, so that a stream delivered despite the cancel can
            // be released.
            GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
            if (step->cancelled()) {
                if (stream) g_object_unref(stream);
                return;
            }
            if (!stream) return step->done(std::nullopt);
            CappedRead::start(stream, step->maxBytes, step->cancellable, std::move(step->done));
            g_object_unref(stream);
        },
        new Step(maxBytes, cancellable, std::move(done)));
}

}  // namespace

GdkPasteboard::GdkPasteboard(std::size_t maxBytes) : m_maxBytes(maxBytes), m_cancellable(g_cancellable_new()) {}

// Pending callbacks may still run after this; they find the cancellable set and only free what
// they own. Their references keep it alive beyond the unref here.
GdkPasteboard::~GdkPasteboard() {
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
}

// A name with a slash counts as a MIME type already, so "image/png" passes unchanged.
std::string GdkPasteboard::mimeTypeFor(const std::string& pasteboardType) {
    return pasteboardType.find('/') == std::string::npos ? "application/x-" + pasteboardType : pasteboardType;
}

void GdkPasteboard::read(const std::string& type, Completion completion) {
    GdkClipboard* clipboard = gdk_display_get_clipboard(gdk_display_get_default());
    // The plain-text fallback asks the owner itself rather than the formats this process has
    // seen: right after another program takes the clipboard those may not have arrived yet.
    // GDK hands text over whole, so its cap applies once it is here.
    auto plainText = [clipboard, maxBytes = m_maxBytes, cancellable = m_cancellable](Completion done) {
        gdk_clipboard_read_text_async(
            clipboard, cancellable,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Step> step(static_cast<Step*>(data));
                char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
                if (step->cancelled()) return g_free(text);
                std::optional<std::string> value;
                // The length is in bytes without the terminator. Empty text is a present, empty
                // value; only null or overlong text leaves value absent.
                if (text && std::strlen(text) <= step->maxBytes) value = std::string(text);
                g_free(text);
                step->done(std::move(value));
            },
            new Step(maxBytes, cancellable, std::move(done)));
    };

    std::string mime = mimeTypeFor(type);
    if (!gdk_content_formats_contain_mime_type(gdk_clipboard_get_formats(clipboard), mime.c_str()))
        return plainText(std::move(completion));
    const char* mimeTypes[] = {mime.c_str(), nullptr};
    readCapped(clipboard, mimeTypes, m_maxBytes, m_cancellable,
               [plainText, completion = std::move(completion)](std::optional<std::string> value) mutable {
                   // The completion goes down exactly one path: it ends here with a value, or
                   // moves on to plainText when the typed read failed or passed the cap.
                   if (value) return completion(std::move(value));
                   plainText(std::move(completion));
               });
}

// m_maxBytes limits only reading; text of any length is offered.
void GdkPasteboard::writeText(const std::string& text) {
    gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), text.c_str());
}

}  // namespace brevalon::gtk
