// UTF-8 file text to the GBK bytes the formula records hold. Thread safety: pure functions.
#pragma once

#include <string>

namespace fc {

// False when the text is not well-formed UTF-8 or holds a character GBK lacks; names must
// convert exactly, since lookups compare their bytes.
bool Utf8ToGbkExact(const std::string& utf8, std::string* gbk);

}  // namespace fc
