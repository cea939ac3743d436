// Reads a fixed-width integer stored little-endian in a file, whatever the machine's own order.
#pragma once

#include <cstddef>
#include <cstdint>

template <class T>
T ReadLittleEndian(const uint8_t* p) {
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return static_cast<T>(v);
}
