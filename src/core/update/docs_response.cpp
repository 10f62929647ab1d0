#include "update/docs_response.h"

namespace brevalon {

Result<DocEntry> DocEntry::decode(const Json& j) {
    if (!j.is_object()) return Error::format("document is not an object");
    auto id = requiredString(j, "id");
    if (!id) return id.error();
    auto title = requiredString(j, "title");
    if (!title) return title.error();
    auto updated = requiredString(j, "updated");
    if (!updated) return updated.error();
    auto body = requiredString(j, "body");
    if (!body) return body.error();
    return DocEntry{std::move(*id), std::move(*title), std::move(*updated), std::move(*body)};
}

Result<DocsResponse> DocsResponse::decode(const Json& j) {
    if (!j.is_object()) return Error::format("documents file is not an object");
    auto version = optionalString(j, "version");
    if (!version) return version.error();
    auto stamp = DocumentStamp::decode(j);
    if (!stamp) return stamp.error();
    auto docs = j.find("docs");
    if (docs == j.end() || docs->is_null()) return Error::format("docs: missing");
    if (!docs->is_array()) return Error::format("docs: not an array");

    DocsResponse response{std::move(*version), {}, std::move(*stamp)};
    response.docs.reserve(docs->size());
    for (const Json& element : *docs) {
        auto entry = DocEntry::decode(element);
        if (!entry) return entry.error();
        response.docs.push_back(std::move(*entry));
    }
    return response;
}

Result<DocsResponse> DocsResponse::parse(std::string_view text) {
    auto json = parseJsonRefusingDuplicates(text);
    if (!json) return json.error();
    return decode(*json);
}

}  // namespace brevalon
