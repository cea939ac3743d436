#pragma once
// JSON text written by hand where a whole document writer is more than the job needs.

#include <string>

// The JSON string literal of `text`, quotes included: UTF-8 passes through, quotes, backslashes
// and control characters are escaped.
std::string JsonQuote(const std::string& text);
