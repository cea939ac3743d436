#pragma once

#include <cstdint>

namespace netfw {

// Wire types: the low four bits of every field head.
enum TlvType : uint8_t {
  kTlvChar = 0,
  kTlvShort = 1,
  kTlvInt32 = 2,
  kTlvInt64 = 3,
  kTlvFloat = 4,
  kTlvDouble = 5,
  kTlvString1 = 6,
  kTlvString4 = 7,
  kTlvMap = 8,
  kTlvList = 9,
  kTlvStructBegin = 10,
  kTlvStructEnd = 11,
  kTlvZero = 12,
  kTlvSimpleList = 13,
  kTlvCompressedDouble = 14,
};

// Tags from this value on take a two-byte head (0xF0 + type, tag).
constexpr uint8_t kTlvTagEscape = 15;

// Longest string either side accepts, in bytes.
constexpr uint32_t kTlvMaxStringSize = 104857600;

// Precision that leaves doubles uncompressed; every record starts with it.
constexpr uint8_t kTlvNoPrecision = 255;

// Highest precision that compresses doubles.
constexpr int8_t kTlvMaxPrecision = 15;

// How many records nested inside skipped fields the reader follows before it gives up; the
// input alone would otherwise decide how deep the skip recursion goes.
constexpr int kTlvMaxSkipDepth = 100;

}  // namespace netfw
