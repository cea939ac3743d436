// Lenient reads of a web reply's JSON members: an absent or null member, or one of another
// type, reads as the default; nothing asserts on a wrong type (every read tests Is* first).
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace webjson {

// The member |name| of |object| when |object| is an object and the member exists and is not
// null; otherwise null.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name);
int32_t GetInt(const rapidjson::Value& object, const char* name, int32_t fallback = 0);
int64_t GetInt64(const rapidjson::Value& object, const char* name, int64_t fallback = 0);
double GetDouble(const rapidjson::Value& object, const char* name, double fallback = 0.0);
bool GetBool(const rapidjson::Value& object, const char* name, bool fallback = false);
// A text member as wide text (the reply is UTF-8); empty for other types.
std::wstring GetWString(const rapidjson::Value& object, const char* name);
// The same text in the ANSI code page, for the narrow fields of records. Like the conversion, the
// text ends at its first NUL. Plain ASCII, the same bytes in every code page, is copied as it
// stands: codes and most names are ASCII, and the conversion dominates the cost of a long reply.
std::string GetAnsiString(const rapidjson::Value& object, const char* name);

}  // namespace webjson
