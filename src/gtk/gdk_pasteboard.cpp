/*
 * Reads and writes the default display's clipboard without blocking the main loop. A read first
 * looks for the custom type under its MIME name, then copies the stream into memory; if the type
 * is not offered, or a step fails, it falls back to plain text. A ReadRequest is handed from
 * callback to callback as a raw pointer and put back into a unique_ptr on arrival, so each path
 * ends in one call of the completion.
 */
#include "gtk/gdk_pasteboard.h"

#include <gtk/gtk.h>

#include <memory>

namespace brevalon::gtk {

namespace {

// Clipboard payloads larger than this are not envelopes; they read as absent.
constexpr gssize maxPayloadBytes = 16 * 1024 * 1024;

// The clipboard is borrowed from the display, which owns it; nothing here unrefs it.
struct ReadRequest {
    std::function<void(std::optional<std::string>)> completion;
    GdkClipboard* clipboard = nullptr;
};

// The last resort of each read: when there is no text either, the completion gets an empty
// optional.
void finishWithPlainText(std::unique_ptr<ReadRequest> request) {
    auto* raw = request.release();
    gdk_clipboard_read_text_async(
        raw->clipboard, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(data));
            char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            std::optional<std::string> value;
            if (text) value = std::string(text);
            g_free(text);
            request->completion(std::move(value));
        },
        raw);
}

}  // namespace

std::string GdkPasteboard::mimeTypeFor(const std::string& pasteboardType) {
    // A bare name gets the prefix, while one with a slash, such as "text/plain", passes unchanged.
    return pasteboardType.find('/') == std::string::npos ? "application/x-" + pasteboardType : pasteboardType;
}

void GdkPasteboard::read(const std::string& type, std::function<void(std::optional<std::string>)> completion) {
    auto request = std::make_unique<ReadRequest>();
    request->completion = std::move(completion);
    request->clipboard = gdk_display_get_clipboard(gdk_display_get_default());

    std::string mime = mimeTypeFor(type);
    GdkContentFormats* formats = gdk_clipboard_get_formats(request->clipboard);
    // The offered formats are known locally, so a missing type skips the request to the
    // clipboard's owner.
    if (!gdk_content_formats_contain_mime_type(formats, mime.c_str())) return finishWithPlainText(std::move(request));

    const char* mimeTypes[] = {mime.c_str(), nullptr};
    auto* raw = request.release();
    gdk_clipboard_read_async(
        raw->clipboard, mimeTypes, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(data));
            GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, nullptr);
            if (!stream) return finishWithPlainText(std::move(request));
            GOutputStream* sink = g_memory_output_stream_new_resizable();
            // Released again because the splice outlives this callback.
            auto* raw = request.release();
            // splice asynchronously: the owner may be another process that answers slowly.
            g_output_stream_splice_async(
                sink, stream,
                static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                      G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                G_PRIORITY_DEFAULT, nullptr,
                [](GObject* sinkObject, GAsyncResult* spliceResult, gpointer data) {
                    std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(data));
                    // The count is -1 on failure. A payload of 16777216 bytes still passes; one
                    // byte more is dropped and plain text is tried.
                    gssize n = g_output_stream_splice_finish(G_OUTPUT_STREAM(sinkObject), spliceResult, nullptr);
                    auto* memory = G_MEMORY_OUTPUT_STREAM(sinkObject);
                    std::optional<std::string> value;
                    if (n >= 0 && n <= maxPayloadBytes)
                        value = std::string(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                                            g_memory_output_stream_get_data_size(memory));
                    // The bytes were copied into value above; this unref frees the sink and its
                    // buffer.
                    g_object_unref(sinkObject);
                    if (!value) return finishWithPlainText(std::move(request));
                    request->completion(std::move(value));
                },
                raw);
            // The running splice holds its own reference to the stream.
            g_object_unref(stream);
        },
        raw);
}

void GdkPasteboard::writeText(const std::string& text) {
    gdk_clipboard_set_text(gdk_display_get_clipboard(gdk_display_get_default()), text.c_str());
}

}  // namespace brevalon::gtk
