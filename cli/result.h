// How the batch tool reports failure, everywhere: a function that can fail
// returns a Result<T> holding its value or an Error, or a Status when it has
// no value to give. Nothing in cli/ throws, returns an error through an out
// parameter or leaves it behind a getter.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quenwell::cli {

/// What went wrong, as one line for standard error.
struct Error {
    std::string message;
    long line = 0;  ///< the input line it concerns; 0 when none
    int errorNumber = 0;  ///< the errno of a failed system call, 0 when none
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(v_); }
    const T& operator*() const { return std::get<0>(v_); }
    T* operator->() { return &std::get<0>(v_); }
    const T* operator->() const { return &std::get<0>(v_); }
    /// Only when !ok().
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

struct Done {};
using Status = Result<Done>;
inline Status Ok() { return Done{}; }

}  // namespace quenwell::cli
