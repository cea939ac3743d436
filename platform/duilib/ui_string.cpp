/*
 * Case folding, slicing, searching and replacing for the toolkit's wide string. Positions and
 * counts out of range are clamped or answered with an empty string or -1 rather than an exception,
 * and null text is taken as empty or as no match.
 */
#include "ui_string.h"

#include <cwctype>

namespace DuiLib {

int StrICmp(const wchar_t* a, const wchar_t* b) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (;; ++a, ++b) {
    wint_t ca = towlower(static_cast<wint_t>(*a));
    wint_t cb = towlower(static_cast<wint_t>(*b));
    // The terminators take part, so a prefix sorts first: "ab" against "ABC" meets 0 and 'c' and
    // gives -1.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int CDuiString::CompareNoCase(const wchar_t* o) const { return StrICmp(s_.c_str(), o); }

void CDuiString::MakeUpper() {
  for (auto& c : s_) c = static_cast<wchar_t>(towupper(static_cast<wint_t>(c)));
}

void CDuiString::MakeLower() {
  for (auto& c : s_) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
}

CDuiString CDuiString::Mid(int pos, int n) const {
  // A negative start moves to 0 without shortening n: Mid(-2, 3) of "abcdef" is "abc".
  if (pos < 0) pos = 0;
  if (static_cast<size_t>(pos) >= s_.size()) return CDuiString();
  return s_.substr(static_cast<size_t>(pos), n < 0 ? std::wstring::npos : static_cast<size_t>(n));
}

CDuiString CDuiString::Right(int n) const {
  if (n <= 0) return CDuiString();
  if (static_cast<size_t>(n) >= s_.size()) return *this;
  return s_.substr(s_.size() - static_cast<size_t>(n));
}

int CDuiString::Find(wchar_t ch, int pos) const {
  if (pos < 0 || static_cast<size_t>(pos) > s_.size()) return -1;
  size_t r = s_.find(ch, static_cast<size_t>(pos));
  return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::Find(const wchar_t* sub, int pos) const {
  if (!sub || pos < 0 || static_cast<size_t>(pos) > s_.size()) return -1;
  size_t r = s_.find(sub, static_cast<size_t>(pos));
  return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::ReverseFind(wchar_t ch) const {
  size_t r = s_.rfind(ch);
  return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
  if (!from || !*from) return 0;
  // Copies, since from or to may point into s_, which the loop rewrites.
  std::wstring f(from), t(to ? to : L"");
  int count = 0;
  size_t pos = 0;
  while ((pos = s_.find(f, pos)) != std::wstring::npos) {
    s_.replace(pos, f.size(), t);
    // Skips the inserted text, so replacing "a" with "aa" in "aba" ends with "aabaa" and a count
    // of 2.
    pos += t.size();
    ++count;
  }
  return count;
}

}  // namespace DuiLib
