/*
 * Turns the text of docs.json into a DocsResponse, or into the first error met on the way. parse
 * builds the JSON value and hands it to decode, which reads the version and the stamp before it
 * passes the elements of the array to DocEntry::decode one by one. BREVALON_TRY leaves the method
 * at a failure, so no partly filled response gets out.
 */
#include "update/docs_response.h"

namespace brevalon {

Result<DocEntry> DocEntry::decode(const Json& j) {
    if (!j.is_object()) return Error::format("document is not an object");
    BREVALON_TRY(auto id, requiredString(j, "id"));
    BREVALON_TRY(auto title, requiredString(j, "title"));
    BREVALON_TRY(auto updated, requiredString(j, "updated"));
    BREVALON_TRY(auto body, requiredString(j, "body"));
    return DocEntry{std::move(id), std::move(title), std::move(updated), std::move(body)};
}

Result<DocsResponse> DocsResponse::decode(const Json& j) {
    if (!j.is_object()) return Error::format("documents file is not an object");
    BREVALON_TRY(auto version, optionalString(j, "version"));
    BREVALON_TRY(auto stamp, DocumentStamp::decode(j));
    auto docs = j.find("docs");
    // A missing or null docs is an error, while an empty array decodes to a response with no
    // documents.
    if (docs == j.end() || docs->is_null()) return Error::format("docs: missing");
    if (!docs->is_array()) return Error::format("docs: not an array");

    DocsResponse response{std::move(version), {}, std::move(stamp)};
    response.docs.reserve(docs->size());
    for (const Json& element : *docs) {
        BREVALON_TRY(auto entry, DocEntry::decode(element));
        response.docs.push_back(std::move(entry));
    }
    return response;
}

Result<DocsResponse> DocsResponse::parse(std::string_view text) {
    BREVALON_TRY(auto json, parseJsonRefusingDuplicates(text));
    return decode(json);
}

}  // namespace brevalon
