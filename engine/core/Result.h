#pragma once
// The outcome of an operation that can fail, for failures that cross a function boundary: a value, or an
// error with a message for the log. [[nodiscard]], so a caller cannot drop a failure without saying so
// (`(void)` marks the places where a failure cannot happen or changes nothing). `Status` is the outcome of
// an operation without a value. Exceptions stay for the faults meant to stop the caller (a duplicate key,
// a second singleton instance, a broken built-in file); they are not used to report an expected failure.
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The failure of an operation: what went wrong, written so it can go to the log as it is, and the code of
// the library that failed when a caller decides by it (an SQLite result code, for instance; 0 otherwise).
struct Error {
    std::string message;
    int code = 0;
};

inline Error Fail(std::string message, int code = 0) { return Error{std::move(message), code}; }

template <typename T>
class [[nodiscard]] Result {
public:
    // Any value that converts to T (a derived pointer for a base one). Not a bare nullptr or nullopt: a
    // function that used to answer those for a failure must answer an Error now, so they do not compile.
    template <typename U = T>
        requires std::is_convertible_v<U&&, T> && (!std::is_same_v<std::remove_cvref_t<U>, Error>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, Result>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::nullptr_t>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>)
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success (a failed result throws std::bad_variant_access: a programming error).
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    T value_or(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
    T value_or(T fallback) && { return ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }
    // The message of a failure; "" on success.
    const std::string& error() const { return ok() ? NoError() : std::get<1>(state_).message; }
    // The whole failure (only on failure).
    const Error& failure() const { return std::get<1>(state_); }

    // Equal to a value when it succeeded with an equal one (as an optional compares).
    friend bool operator==(const Result& result, const T& value) { return result.ok() && result.value() == value; }

private:
    static const std::string& NoError() {
        static const std::string none;
        return none;
    }
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // The message of a failure; "" on success.
    const std::string& error() const { return error_.message; }
    // The whole failure (an empty Error on success).
    const Error& failure() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace engine
