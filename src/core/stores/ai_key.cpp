#include "stores/ai_key.h"

namespace brevalon {

Result<AIKey::Stored> AIKey::decode(const Json& record) {
    if (!record.is_object()) return Error::format("key record is not an object");
    BREVALON_TRY(auto id, requiredString(record, "id"));
    BREVALON_TRY(auto name, requiredString(record, "name"));
    BREVALON_TRY(auto key, optionalString(record, "key"));
    Stored stored{AIKey{std::move(id), std::move(name), key.value_or("")}, key.has_value()};
    return stored;
}

Json AIKey::encodeRecord() const {
    return Json{{"id", id}, {"name", name}};
}

}  // namespace brevalon
