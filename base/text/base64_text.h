// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Free functions, no state.
#pragma once

#include <string>

// Replaces output with the Base64 text of bytes; always true.
bool Base64EncodeBytes(const std::string& bytes, std::string& output);
// Strict decoding: the length must be a multiple of 4 (empty is fine), at most two "=" at the
// end, nothing outside the alphabet. On failure output is left unchanged.
bool Base64DecodeText(const std::string& text, std::string& output);
