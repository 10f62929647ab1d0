#pragma once

#include <cstddef>
#include <string>

namespace brevalon {

class NativeStore;

// The board page's items as the native store keeps them ("board.items": an array of objects
// with a text "subject"), seen from the shell for the subject screen. The value is the page's
// and read as hostile: entries of another shape are counted as no subject's and left as they are.
namespace boardItems {

inline constexpr const char* key = "board.items";

// How many entries the stored value has.
std::size_t count(const NativeStore& store);
// How many items are of the subject.
std::size_t countOfSubject(const NativeStore& store, const std::string& subject);
// Moves the items of one subject to another name in the stored value (for when no page is
// there to do it); the number moved.
std::size_t renameSubject(NativeStore& store, const std::string& from, const std::string& to);

}  // namespace boardItems

}  // namespace brevalon
