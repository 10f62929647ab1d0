#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace brevalon {

// Why an operation failed. The message is for logs and tests, never for the user:
// what the user reads is a status text chosen by the store that failed.
struct Error {
    enum class Kind { Format, Io, Network, Cancelled, Unavailable };
    Kind kind = Kind::Format;
    std::string message;
    // The system's error number of a failed file operation (errno); 0 when there is none.
    int code = 0;

    static Error format(std::string m) { return {Kind::Format, std::move(m)}; }
    static Error io(std::string m, int code = 0) { return {Kind::Io, std::move(m), code}; }
    static Error network(std::string m) { return {Kind::Network, std::move(m)}; }
    static Error cancelled(std::string m) { return {Kind::Cancelled, std::move(m)}; }
    static Error unavailable(std::string m) { return {Kind::Unavailable, std::move(m)}; }

    // The message, with the system's words for code when there is one.
    std::string describe() const;
};

// A value or the reason there is none. Decoders return this instead of throwing; a result
// nobody looks at is a failure nobody hears of, so the compiler refuses to drop one.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(m_state); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Unwraps a Result into lhs, a declaration (`auto name`, `std::string name`) or a place to
// assign to, or returns its error from the enclosing function, which returns a Result or a
// Status. Two statements: inside an if or a loop it needs braces (without them it does not
// compile).
#define BREVALON_TRY(lhs, expr) BREVALON_TRY_IN(BREVALON_TRY_NAME(brevalon_try_, __LINE__), lhs, expr)
#define BREVALON_TRY_IN(result, lhs, expr) \
    auto result = (expr);                  \
    if (!result) return result.error();    \
    lhs = std::move(result).value()
#define BREVALON_TRY_NAME(prefix, line) BREVALON_TRY_JOIN(prefix, line)
#define BREVALON_TRY_JOIN(prefix, line) prefix##line

// For operations that yield nothing but can fail.
struct Ok {};
using Status = Result<Ok>;

// For a failure the caller can live with (tidying up after itself) but must not hide: one line
// on standard error naming what was being done. Does nothing when status is ok.
void logFailure(const Status& status, std::string_view what);

}  // namespace brevalon
