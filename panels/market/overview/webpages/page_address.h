// The address of a market web page: the text of its URL key with the logged-in user's values in
// the placeholders it names (any other placeholder expands to nothing), then today's date.
// Values go in percent-encoded, so a token or account name holding "&", "+", "#" or non-ASCII
// text stays one value of the address; letters and digits are unchanged.
//
// Thread safety: reads the user store and the bundles; UI thread.
#pragma once

#include <cstdint>
#include <string>

namespace webpages {

// The user values a page puts into its address.
enum UrlParam : uint8_t {
  kNoParams = 0,
  kToken = 1 << 0,       // TOKEN: the central token
  kUserId = 1 << 1,      // USERID: the numeric user id
  kProductId = 1 << 2,   // PRODUCTID: the product id held with the user
  kVersionCode = 1 << 3, // VERSIONCODE: always 3
  kUserName = 1 << 4,    // USERNAME: the level-2 account name, empty until that login answers
};

inline constexpr int32_t kVersionCodeValue = 3;

// |url_key|'s text expanded with the values |params| names; no date.
std::wstring ExpandPageUrl(const wchar_t* url_key, uint8_t params);
// The same with today's date appended (AppendDateParam).
std::wstring PageAddress(const wchar_t* url_key, uint8_t params);

}  // namespace webpages
