/*
 * Converts key records from and to JSON, with decode() stopping at the first bad field and
 * returning its error.
 */
#include "stores/ai_key.h"

namespace brevalon {

Result<AIKey::Stored> AIKey::decode(const Json& record) {
    if (!record.is_object()) return Error::format("key record is not an object");
    auto id = requiredString(record, "id");
    if (!id) return id.error();
    auto name = requiredString(record, "name");
    if (!name) return name.error();
    auto key = optionalString(record, "key");
    if (!key) return key.error();
    // A present but empty "key" text still sets carriesKeyText; an absent one leaves it false.
    Stored stored{AIKey{std::move(id).value(), std::move(name).value(), key->value_or("")}, key->has_value()};
    return stored;
}

Json AIKey::encodeRecord() const {
    return Json{{"id", id}, {"name", name}};
}

}  // namespace brevalon
