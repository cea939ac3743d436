#pragma once
// Plain Base64 over narrow strings (standard alphabet, '=' padding, no line breaks), plus the
// lenient decoder into a caller's buffer. The three coders differ on purpose in how they treat
// the final '=' and malformed text; stored data depends on each one's exact output, so callers
// keep the one they use. CBase64Coding (base64_coding.h) is the third.
// All functions are reentrant.
#include <cstddef>
#include <cstdint>
#include <string>

// Groups of three bytes give four characters; a last group of one byte ends in "==", of two
// in "=". Empty input gives an empty string.
bool Base64Encode(const uint8_t* bytes, size_t count, std::string* out);

// The length of Base64Encode's text for |count| bytes.
inline size_t Base64EncodedLength(size_t count) { return (count + 2) / 3 * 4; }

// Base64Encode's text written at |to|, which has room for Base64EncodedLength(count)
// characters: for a caller that places the text inside a larger one without copying it there.
void Base64EncodeTo(const uint8_t* bytes, size_t count, char* to);

// Always yields (count / 4) * 3 bytes: the pad characters are not subtracted (their places hold
// zero bytes) and an incomplete last group of unpadded text is dropped. Characters outside the
// alphabet are not detected (they decode as 0).
bool Base64Decode(const char* text, size_t count, std::string* out);

// Skips every character outside the alphabet ('=', blanks and line breaks included) and stops
// at a zero byte that starts a group. Writes whole groups while they fit |*capacity|; sets
// |*capacity| to the total decoded length. True only when |buffer| was given and all fitted.
bool Base64DecodeToBuffer(const char* text, size_t count, uint8_t* buffer, size_t* capacity);
