/*
 * Helpers for the stream tests that build and print byte sequences and turn a decode exception
 * into text that can be compared.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "tlv/tlv_exceptions.h"
#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"

namespace tlvtest {

using Bytes = std::vector<uint8_t>;

// piece holds two digits, the space and the terminating zero; the last byte is followed by a space
// too.
inline std::string Hex(const Bytes& bytes) {
  std::string text;
  char piece[4];
  for (uint8_t b : bytes) {
    std::snprintf(piece, sizeof(piece), "%02X ", b);
    text += piece;
  }
  return text;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Which decode exception a read raised, and its message; kind "none" when it raised nothing.
struct Raised {
  std::string kind;
  std::string message;
};

// Compares the exact type, so a subclass not listed here gives "other" and is not mistaken for its
// base.
inline std::string KindOf(const netfw::TlvDecodeException& e) {
  if (typeid(e) == typeid(netfw::TlvDecodeMismatch)) return "mismatch";
  if (typeid(e) == typeid(netfw::TlvDecodeInvalidValue)) return "invalid";
  if (typeid(e) == typeid(netfw::TlvDecodeRequireNotExist)) return "require";
  if (typeid(e) == typeid(netfw::TlvDecodeException)) return "decode";
  return "other";
}

template <typename Fn>
Raised Capture(Fn&& fn) {
  // Exceptions outside the TlvDecodeException family are not caught and reach the test framework.
  try {
    fn();
  } catch (const netfw::TlvDecodeException& e) {
    return Raised{KindOf(e), e.what()};
  }
  return Raised{"none", ""};
}

}  // namespace tlvtest
