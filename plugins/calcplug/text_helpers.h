// Small text and file helpers shared by the formula functions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace calcplug {

// Pieces of `text` between `separator` bytes, empty pieces skipped; the whole text when it
// has no separator; nothing for a text of 32768 bytes or more.
std::vector<std::string> SplitText(const std::string& text, char separator);

// Length of an open file; the read position is kept. -1 when the file cannot seek.
int64_t GetFileLength(std::FILE* file);

}  // namespace calcplug
