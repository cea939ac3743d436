/*
 * Reads the leading integer of a text with the standard stoi and stoll and turns their exceptions,
 * thrown for missing digits or a number out of range, into 0. The pointer overloads test for null
 * and then pass a copy to the string overloads.
 */
#include "webapi/number_text.h"

#include <cstdint>
#include <exception>

int32_t StoiNoThrow(const std::string& text) {
  try {
    return static_cast<int32_t>(std::stoi(text));
  } catch (const std::exception&) {
    return 0;
  }
}

int64_t StollNoThrow(const std::string& text) {
  try {
    return static_cast<int64_t>(std::stoll(text));
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t CStringToInt(const std::wstring& text) {
  try {
    const long long value = std::stoll(text);
    // "3000000000" parses as 64 bits but exceeds INT32_MAX, so it gives 0 and not a wrapped
    // negative number.
    if (value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
  } catch (const std::exception&) {
    return 0;
  }
}

int64_t WStrToInt64NoThrow(const wchar_t* text) {
  return text ? WStrToInt64NoThrow(std::wstring(text)) : 0;
}

int64_t WStrToInt64NoThrow(const std::wstring& text) {
  try {
    return static_cast<int64_t>(std::stoll(text));
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t SafeStoi(const wchar_t* text) {
  if (!text) return 0;
  try {
    return SafeStoi(std::wstring(text));
  } catch (const std::exception&) {  // the copy may fail to allocate
    return 0;
  }
}

int32_t SafeStoi(const std::wstring& text) { return CStringToInt(text); }
