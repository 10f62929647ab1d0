#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace brevalon {

// One custom AI key. The key text is a credential: it lives in protected storage, and the
// settings record carries only id and name.
struct AIKey {
    std::string id;    // canonical upper-case UUID
    std::string name;  // label in the key list
    std::string key;   // the key itself

    bool operator==(const AIKey&) const = default;

    // A settings record: "id" and "name" required text. A record written before key texts
    // moved to protected storage also carries the text "key"; carriesKeyText says so.
    struct Stored;
    static Result<Stored> decode(const Json& record);
    // The settings record, without the key text.
    Json encodeRecord() const;
};

struct AIKey::Stored {
    AIKey key;
    bool carriesKeyText = false;
};

}  // namespace brevalon
