// The bounded reader of a page command's argument text (`jsoncode`): pages are outside input,
// so the text is capped in size and nesting before the JSON library sees all of it.
//
// Thread safety: any thread; each thread keeps a reader of its own.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace web_json {

// Argument texts above this size are refused unread.
inline constexpr size_t kMaxPageJsonBytes = 1 << 20;
// Arrays and objects nested deeper than this are refused.
inline constexpr int kMaxPageJsonDepth = 64;

// Parses `text` as one JSON document into `root`. False, with `root` left null, for a text that
// is too long, too deeply nested or not JSON.
bool ParsePageJson(const std::string& text, Json::Value* root);

// The member `key` of the object (or null value) `object`, or null when it has none: one lookup
// where isMember and operator[] take two.
inline const Json::Value* FindMember(const Json::Value& object, std::string_view key) {
  return object.find(key.data(), key.data() + key.size());
}

}  // namespace web_json
