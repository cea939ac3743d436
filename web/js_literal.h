// Texts put into scripts that run in a page as double-quoted string literals. The literal is
// also valid JSON, so what the page reads is exactly the text, and nothing of the text can end
// the literal, the script or the <script> element around it.
//
// Thread safety: a free function without state; any thread.
#pragma once

#include <string>

namespace cefrel {

// `text` (UTF-8) as "…": quote, backslash and control characters escaped (\n, \r, \t, \b, \f or
// \u00XX), "</" written "<\/", U+2028 and U+2029 as \u2028 and \u2029 (line ends in older
// script engines). Every other byte passes unchanged.
std::string QuoteJsString(const std::string& text);

}  // namespace cefrel
