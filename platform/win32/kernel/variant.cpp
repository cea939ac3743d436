// BSTR and VARIANT calls. A BSTR points just past a 32-bit character count, so SysStringLen
// works without scanning and embedded nulls survive a copy.
#include "win32/oleauto.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {
// Room for the count, but at least one wchar_t. The count fills the last four bytes before the
// text, where SysStringLen reads it.
constexpr size_t kPrefix = sizeof(wchar_t) > sizeof(uint32_t) ? sizeof(wchar_t) : sizeof(uint32_t);
}

BSTR WINAPI SysAllocString(const wchar_t* text) {
  if (!text) return nullptr;
  size_t len = std::wcslen(text);
  if (len > 0x3FFFFFFF) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + (len + 1) * sizeof(wchar_t)));
  if (!block) return nullptr;
  uint32_t count = static_cast<uint32_t>(len);
  std::memcpy(block + kPrefix - sizeof(uint32_t), &count, sizeof(count));
  auto* chars = reinterpret_cast<wchar_t*>(block + kPrefix);
  // The extra character is the terminator, so the result also works as an ordinary wide string.
  std::memcpy(chars, text, (len + 1) * sizeof(wchar_t));
  return chars;
}

// Steps back to the start of the malloc block, so only pointers made by SysAllocString may be
// passed.
void WINAPI SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

UINT WINAPI SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof(count));
  return count;
}

void WINAPI VariantInit(VARIANT* value) {
  if (!value) return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->lVal = 0;
}

HRESULT WINAPI VariantClear(VARIANT* value) {
  if (!value) return S_OK;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  // Resetting the type also drops the freed pointer, so clearing the same variant twice does not
  // free the string twice.
  VariantInit(value);
  return S_OK;
}
