/*
 * Looks up members of a parsed JSON reply and converts them to plain values. The typed readers go
 * through Member, which folds "not an object", "absent" and "null" into one null pointer, then
 * test the type before reading, as rapidjson asserts on a mismatch.
 */
#include "webapi/json_reader.h"

#include <cstring>

#include "base/text/encoding.h"

namespace webjson {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject() || !name) return nullptr;
  const auto it = object.FindMember(name);
  if (it == object.MemberEnd() || it->value.IsNull()) return nullptr;
  return &it->value;
}

int32_t GetInt(const rapidjson::Value& object, const char* name, int32_t fallback) {
  const rapidjson::Value* v = Member(object, name);
  // IsInt also checks the range: 3000000000 or 5.0 gives the fallback, not a cut value.
  return v && v->IsInt() ? v->GetInt() : fallback;
}

int64_t GetInt64(const rapidjson::Value& object, const char* name, int64_t fallback) {
  const rapidjson::Value* v = Member(object, name);
  return v && v->IsInt64() ? v->GetInt64() : fallback;
}

double GetDouble(const rapidjson::Value& object, const char* name, double fallback) {
  const rapidjson::Value* v = Member(object, name);
  // Integers pass too, so 12 reads as 12.0.
  return v && v->IsNumber() ? v->GetDouble() : fallback;
}

bool GetBool(const rapidjson::Value& object, const char* name, bool fallback) {
  const rapidjson::Value* v = Member(object, name);
  return v && v->IsBool() ? v->GetBool() : fallback;
}

std::wstring GetWString(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsString()) return {};
  return Utf8ToWide(std::string(v->GetString(), v->GetStringLength()));
}

std::string GetAnsiString(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* v = Member(object, name);
  if (!v || !v->IsString()) return {};
  const char* text = v->GetString();
  const size_t length = std::strlen(text);  // rapidjson ends every string with a NUL
  for (size_t i = 0; i < length; ++i) {
    // The first byte outside ASCII sends the whole text through the conversion, since UTF-8 and
    // the ANSI code page differ from there on.
    if (static_cast<unsigned char>(text[i]) >= 0x80) return WideToAnsi(GetWString(object, name));
  }
  return std::string(text, length);
}

}  // namespace webjson
