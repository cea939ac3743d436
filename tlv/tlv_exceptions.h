#pragma once

#include <stdexcept>
#include <string>

namespace netfw {

// Base of every error of the tagged stream. Never raised by itself; catch it (or
// TlvDecodeException) where a whole decode is abandoned.
struct TlvException : public std::runtime_error {
  explicit TlvException(const std::string& message) : std::runtime_error(message) {}
};

// The input ends before the field it promises (buffer-overflow messages), or the nesting of
// skipped records is deeper than the reader follows.
struct TlvDecodeException : public TlvException {
  explicit TlvDecodeException(const std::string& message) : TlvException(message) {}
};

// A field carries a wire type the target cannot take, or an undefined wire type.
struct TlvDecodeMismatch : public TlvDecodeException {
  explicit TlvDecodeMismatch(const std::string& message) : TlvDecodeException(message) {}
};

// A length or count is out of range. Also raised by the writer for an oversized string.
struct TlvDecodeInvalidValue : public TlvDecodeException {
  explicit TlvDecodeInvalidValue(const std::string& message) : TlvDecodeException(message) {}
};

// A field read as required is absent.
struct TlvDecodeRequireNotExist : public TlvDecodeException {
  explicit TlvDecodeRequireNotExist(const std::string& message) : TlvDecodeException(message) {}
};

// printf-style formatting of the decode messages.
std::string TlvFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace netfw
