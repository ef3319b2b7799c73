#pragma once
// Errors are values with a message; nothing is thrown across layers.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "model/failure_reason.h"

namespace tavrin {

struct Error {
  std::string message;
  FailureReason reason = FailureReason::Unknown;
};

inline Error Fail(std::string message, FailureReason reason = FailureReason::Unknown) {
  return Error{std::move(message), reason};
}

// The same error, now known to mean `reason`; a reason found closer to the cause is kept.
inline Error Because(FailureReason reason, Error error) {
  if (error.reason == FailureReason::Unknown) error.reason = reason;
  return error;
}

// A value or the error that prevented it.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Success, or the error of the first step that failed.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace tavrin
