// CDuiString: the toolkit's wide string. A thin value type over std::wstring with the method
// names the program's code uses, and a type-safe Format.
#pragma once

#include <string>

#include "win32/format.h"
#include "win32/types.h"

namespace DuiLib {

// Holds one std::wstring, so copies are independent. Construction, assignment, appending and
// comparison accept a null pointer as empty text. GetAt, SetAt and the index operator do not check
// their index, and pointers from GetData or the conversion operator last only until the string
// changes.
class CDuiString {
 public:
  CDuiString() = default;
  CDuiString(const wchar_t* s) : s_(s ? s : L"") {}  // NOLINT: implicit like the original
  // A negative len means up to the terminator; otherwise exactly len characters are read, zeros
  // included, so s must hold that many.
  CDuiString(const wchar_t* s, int len) : s_(s ? std::wstring(s, len < 0 ? wcslen(s) : len) : L"") {}
  CDuiString(const std::wstring& s) : s_(s) {}  // NOLINT
  CDuiString(wchar_t ch) : s_(1, ch) {}          // NOLINT

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  // Clears the text; IsEmpty is the test.
  void Empty() { s_.clear(); }
  const wchar_t* GetData() const { return s_.c_str(); }
  const std::wstring& str() const { return s_; }
  // Gives direct write access; TakeLinkOrdinal in ui_text.cpp uses it to cut a prefix in place.
  std::wstring& str() { return s_; }
  operator const wchar_t*() const { return s_.c_str(); }  // NOLINT

  // An index equal to GetLength() reads the terminating zero; negative or larger ones are out of
  // bounds.
  wchar_t GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  // Unlike reading, writing a character needs i below GetLength().
  void SetAt(int i, wchar_t ch) { s_[static_cast<size_t>(i)] = ch; }
  wchar_t operator[](int i) const { return s_[static_cast<size_t>(i)]; }

  void Append(const wchar_t* s) { if (s) s_ += s; }
  // Goes through a temporary, so s may point into this string.
  void Assign(const wchar_t* s, int len = -1) { *this = CDuiString(s, len); }
  CDuiString& operator=(const wchar_t* s) { s_ = s ? s : L""; return *this; }
  CDuiString& operator+=(const CDuiString& o) { s_ += o.s_; return *this; }
  CDuiString& operator+=(const wchar_t* s) { if (s) s_ += s; return *this; }
  CDuiString& operator+=(wchar_t ch) { s_ += ch; return *this; }
  friend CDuiString operator+(const CDuiString& a, const CDuiString& b) { return CDuiString(a.s_ + b.s_); }
  friend CDuiString operator+(const CDuiString& a, const wchar_t* b) { return CDuiString(a.s_ + (b ? b : L"")); }
  friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return CDuiString((a ? a : L"") + b.s_); }

  bool operator==(const CDuiString& o) const { return s_ == o.s_; }
  bool operator!=(const CDuiString& o) const { return s_ != o.s_; }
  bool operator==(const wchar_t* o) const { return s_ == (o ? o : L""); }
  bool operator!=(const wchar_t* o) const { return !(*this == o); }
  bool operator<(const CDuiString& o) const { return s_ < o.s_; }

  int Compare(const wchar_t* o) const { return s_.compare(o ? o : L""); }
  // Ordinal, case-insensitive (ASCII and Latin letters through towlower).
  int CompareNoCase(const wchar_t* o) const;

  void MakeUpper();
  void MakeLower();
  // A negative n gives an empty string, and an n past the end gives the whole text.
  CDuiString Left(int n) const { return s_.substr(0, n < 0 ? 0 : static_cast<size_t>(n)); }
  CDuiString Mid(int pos, int n = -1) const;
  CDuiString Right(int n) const;
  int Find(wchar_t ch, int pos = 0) const;
  int Find(const wchar_t* sub, int pos = 0) const;
  int ReverseFind(wchar_t ch) const;
  int Replace(const wchar_t* from, const wchar_t* to);

  template <typename... A>
  int Format(const wchar_t* fmt, const A&... args) {
    // The new text is complete before s_ is replaced, so an argument may be this string's own
    // data.
    s_ = platform::FormatW(fmt, args...);
    return GetLength();
  }

 private:
  std::wstring s_;
};

// Case-insensitive ordinal comparison of two wide strings (the toolkit's _tcsicmp).
int StrICmp(const wchar_t* a, const wchar_t* b);

}  // namespace DuiLib
