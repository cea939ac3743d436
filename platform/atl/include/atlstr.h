// ATL's CStringW / CStringA over std::basic_string. Format is type-safe (see win32/format.h);
// conversions between the two use GBK. A CString is a plain value: not shared between threads
// without a lock.
#pragma once

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <string>

#include "win32/codepage.h"
#include "win32/format.h"
#include "win32/types.h"

namespace platform {
namespace atl {

// The text is converted in two passes: the first call returns the length needed, the second fills
// a string of that size. The length is passed explicitly, so no terminator is counted. Null or
// zero-length input returns early because the API rejects a length of 0, and a failed measurement
// (0) gives an empty string.
inline std::wstring GbkToWide(const char* s, size_t n) {
  if (!s || n == 0) return std::wstring();
  int len = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0);
  std::wstring out(static_cast<size_t>(len), L'\0');
  if (len > 0) MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), &out[0], len);
  return out;
}

// Mirror of GbkToWide, with the result measured in bytes: the two characters L"中文" become four
// bytes.
inline std::string WideToGbk(const wchar_t* s, size_t n) {
  if (!s || n == 0) return std::string();
  int len = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len), '\0');
  if (len > 0) WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), &out[0], len, nullptr, nullptr);
  return out;
}

// The primary template stays undefined, so CStringT compiles for the two specialised character
// types and no others.
template <typename Ch>
struct CharTraitsT;

template <>
struct CharTraitsT<wchar_t> {
  using Other = char;
  static size_t Length(const wchar_t* s) { return s ? std::wcslen(s) : 0; }
  // The null test comes before strlen, which must not be given null; GbkToWide then turns the null
  // into an empty string.
  static std::wstring FromOther(const char* s) { return GbkToWide(s, s ? std::strlen(s) : 0); }
  static bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
  static wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }
  static wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }
  template <typename... A>
  static std::wstring Format(const wchar_t* fmt, const A&... args) { return platform::FormatW(fmt, args...); }
};

template <>
struct CharTraitsT<char> {
  using Other = wchar_t;
  static size_t Length(const char* s) { return s ? std::strlen(s) : 0; }
  static std::string FromOther(const wchar_t* s) { return WideToGbk(s, s ? std::wcslen(s) : 0); }
  // GBK bytes from 0x80 up are negative where char is signed, and isspace is undefined for
  // negative values other than EOF, hence the cast.
  static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  // GBK trail bytes may look like ASCII letters: only plain ASCII bytes change case.
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
  static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
  template <typename... A>
  static std::string Format(const char* fmt, const A&... args) { return platform::FormatA(fmt, args...); }
};

// Positions and lengths count Ch units, so in a CStringA one Chinese character takes two. Null
// pointers are mostly read as empty text, and positions out of range are clamped, ignored or
// answered with -1 instead of throwing.
template <typename Ch>
class CStringT {
 public:
  using XCHAR = Ch;
  using YCHAR = typename CharTraitsT<Ch>::Other;
  using PCXSTR = const Ch*;
  using PXSTR = Ch*;
  using Str = std::basic_string<Ch>;
  using Traits = CharTraitsT<Ch>;

  CStringT() = default;
  CStringT(const Ch* s) : s_(s ? s : Str()) {}  // NOLINT: implicit as in ATL
  // Copies exactly n characters without stopping at a NUL, so s must have n readable ones. A null
  // s or an n of 0 or less gives an empty string.
  CStringT(const Ch* s, int n) : s_(s && n > 0 ? Str(s, static_cast<size_t>(n)) : Str()) {}
  CStringT(const YCHAR* s) : s_(Traits::FromOther(s)) {}  // NOLINT
  CStringT(const Str& s) : s_(s) {}                      // NOLINT
  // A repeat of 0 or less gives an empty string; without the test a negative value would become a
  // huge size_t.
  CStringT(Ch c, int repeat = 1) : s_(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}
  // The other string is passed as a pointer, so the conversion ends at its first embedded NUL.
  CStringT(const CStringT<YCHAR>& other) : s_(Traits::FromOther(other.GetString())) {}  // NOLINT

  CStringT& operator=(const Ch* s) {
    // Both branches produce a temporary Str before s_ changes, so s may point into this string's
    // own buffer.
    s_ = s ? s : Str();
    return *this;
  }
  CStringT& operator=(const YCHAR* s) {
    s_ = Traits::FromOther(s);
    return *this;
  }
  CStringT& operator=(const Str& s) {
    s_ = s;
    return *this;
  }
  CStringT& operator=(Ch c) {
    s_.assign(1, c);
    return *this;
  }

  // The pointer belongs to s_ and may become invalid with the next change to this string.
  operator const Ch*() const { return s_.c_str(); }  // NOLINT
  const Ch* GetString() const { return s_.c_str(); }
  const Str& str() const { return s_; }
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // The position equal to the length counts as out of range too and yields NUL, as a negative one
  // does.
  Ch GetAt(int i) const { return InRange(i) ? s_[static_cast<size_t>(i)] : Ch(0); }
  void SetAt(int i, Ch c) {
    if (InRange(i)) s_[static_cast<size_t>(i)] = c;
  }
  // Returns a copy, so an element cannot be assigned through it; writing goes through SetAt.
  Ch operator[](int i) const { return GetAt(i); }

  CStringT& operator+=(const CStringT& o) {
    s_ += o.s_;
    return *this;
  }
  CStringT& operator+=(const Ch* s) {
    if (s) s_ += s;
    return *this;
  }
  CStringT& operator+=(Ch c) {
    s_ += c;
    return *this;
  }
  void Append(const Ch* s) { *this += s; }
  void AppendChar(Ch c) { s_ += c; }

  // Folds the result to -1, 0 or 1, with null compared as empty text.
  int Compare(const Ch* o) const { return Sign(s_.compare(o ? o : Str())); }
  // Lowers copies of both sides, leaving the operands alone. For CStringA this ignores case in
  // ASCII letters and nowhere else, because Traits::Lower leaves other bytes as they are.
  int CompareNoCase(const Ch* o) const {
    CStringT a(*this), b(o);
    a.MakeLower();
    b.MakeLower();
    return a.Compare(b);
  }

  CStringT Mid(int first) const { return Mid(first, GetLength()); }
  // A negative first moves to 0 without shortening count, so Mid(-3, 2) on "600519.SH" gives "60".
  CStringT Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    // substr throws when it starts past the end, so that case is answered here. A count that runs
    // past the end is cut by substr itself.
    if (first >= GetLength()) return CStringT();
    return CStringT(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
  }
  CStringT Left(int count) const { return Mid(0, count); }
  CStringT Right(int count) const {
    if (count <= 0) return CStringT();
    // Without this limit the subtraction below would wrap around for a count above the length.
    // Right(99) on a nine-character string returns all nine.
    int n = std::min(count, GetLength());
    return CStringT(s_.substr(s_.size() - static_cast<size_t>(n)));
  }

  int Find(Ch c, int start = 0) const { return Pos(start < 0 ? Str::npos : s_.find(c, static_cast<size_t>(start))); }
  int Find(const Ch* sub, int start = 0) const {
    // A start equal to the length is allowed: an empty sub is found there, and other text gives
    // -1.
    if (!sub || start < 0 || start > GetLength()) return -1;
    return Pos(s_.find(sub, static_cast<size_t>(start)));
  }
  int ReverseFind(Ch c) const { return Pos(s_.rfind(c)); }
  int FindOneOf(const Ch* set) const { return set ? Pos(s_.find_first_of(set)) : -1; }

  // Returns the number of replacements; replaced text is not searched again.
  int Replace(const Ch* old_text, const Ch* new_text) {
    // An empty search text would match at every position and never move pos forward, so the loop
    // below would not end.
    if (!old_text || !*old_text) return 0;
    Str from(old_text), to(new_text ? new_text : Str());
    int count = 0;
    Str out;
    size_t pos = 0;
    // Searches s_ while building out, which is why inserted text is never matched. Replacing "a"
    // with "aa" in "aaa" hits at 0, 1 and 2 and gives "aaaaaa" with a count of 3.
    for (size_t hit; (hit = s_.find(from, pos)) != Str::npos; pos = hit + from.size()) {
      out.append(s_, pos, hit - pos);
      out += to;
      ++count;
    }
    // Adds what follows the last match, or the whole text when there was none.
    out.append(s_, pos, Str::npos);
    s_.swap(out);
    return count;
  }
  int Replace(Ch old_char, Ch new_char) {
    int count = 0;
    for (Ch& c : s_) {
      if (c == old_char) {
        c = new_char;
        ++count;
      }
    }
    return count;
  }
  int Remove(Ch c) {
    size_t before = s_.size();
    // std::remove moves the kept characters forward, and erase then cuts the leftover tail; the
    // drop in size is the number removed.
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return static_cast<int>(before - s_.size());
  }
  // An index outside the text is clamped to the nearer end. The new length is returned, also when
  // text is null and nothing is inserted.
  int Insert(int index, const Ch* text) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (text) s_.insert(static_cast<size_t>(index), text);
    return GetLength();
  }
  int Insert(int index, Ch c) {
    // Builds a terminated one-character string for the overload above; a NUL for c therefore
    // inserts nothing.
    Ch text[2] = {c, 0};
    return Insert(index, text);
  }
  int Delete(int index, int count = 1) {
    // A bad index or count leaves the text unchanged, while a count past the end deletes up to the
    // end. Delete(1, 2) turns ">Hello" into ">llo".
    if (index >= 0 && index < GetLength() && count > 0) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
  }

  CStringT& TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && Traits::IsSpace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
  }
  CStringT& TrimRight() {
    while (!s_.empty() && Traits::IsSpace(s_.back())) s_.pop_back();
    return *this;
  }
  // Trailing characters go first, so the erase at the front has less text to move.
  CStringT& Trim() { return TrimRight().TrimLeft(); }
  CStringT& TrimLeft(Ch c) {
    Ch set[2] = {c, 0};
    return TrimLeft(set);
  }
  CStringT& TrimRight(Ch c) {
    Ch set[2] = {c, 0};
    return TrimRight(set);
  }
  CStringT& Trim(Ch c) { return TrimRight(c).TrimLeft(c); }
  CStringT& TrimLeft(const Ch* set) {
    // When all characters are in set the search returns npos, which min turns into the full size,
    // so everything is erased.
    if (set) s_.erase(0, std::min(s_.size(), s_.find_first_not_of(set)));
    return *this;
  }
  CStringT& TrimRight(const Ch* set) {
    if (!set) return *this;
    size_t last = s_.find_last_not_of(set);
    // Cuts after the last character to keep: for "xxhixx" and the set "x" that is index 3, so the
    // erase starts at 4. With npos nothing is kept.
    s_.erase(last == Str::npos ? 0 : last + 1);
    return *this;
  }
  CStringT& Trim(const Ch* set) { return TrimRight(set).TrimLeft(set); }

  CStringT& MakeUpper() {
    for (Ch& c : s_) c = Traits::Upper(c);
    return *this;
  }
  CStringT& MakeLower() {
    for (Ch& c : s_) c = Traits::Lower(c);
    return *this;
  }
  CStringT& MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
  }

  // Next token after skipping leading delimiters; pos becomes -1 (and the result empty) at the
  // end, as in ATL.
  CStringT Tokenize(const Ch* tokens, int& pos) const {
    // A pos of -1 from an earlier call stays -1, so calling again after the end is harmless.
    if (pos < 0 || pos > GetLength()) {
      pos = -1;
      return CStringT();
    }
    // Without delimiters the rest of the text is one token. It leaves pos at the length, and the
    // next call then reports the end.
    if (!tokens || !*tokens) {
      if (pos < GetLength()) {
        CStringT rest = Mid(pos);
        pos = GetLength();
        return rest;
      }
      pos = -1;
      return CStringT();
    }
    size_t start = s_.find_first_not_of(tokens, static_cast<size_t>(pos));
    if (start == Str::npos) {
      pos = -1;
      return CStringT();
    }
    size_t end = s_.find_first_of(tokens, start);
    if (end == Str::npos) end = s_.size();
    // Steps over the one delimiter that ended the token, or stays at the length if the text ended
    // first. With ",a,,b;c," and the delimiters ",;" pos goes 0, 3, 6, 8, and the fourth call sets
    // -1. The last token thus still comes with a pos of 0 or more, so callers test pos after each
    // call.
    pos = static_cast<int>(end) + (end < s_.size() ? 1 : 0);
    return CStringT(s_.substr(start, end - start));
  }

  CStringT SpanIncluding(const Ch* set) const {
    // If no character outside set is found, npos is reduced to the size and the whole text is
    // returned.
    return set ? Left(static_cast<int>(std::min(s_.size(), s_.find_first_not_of(set)))) : CStringT();
  }
  CStringT SpanExcluding(const Ch* set) const {
    // A null set excludes nothing and returns the whole text, whereas SpanIncluding returns an
    // empty string for null.
    return set ? Left(static_cast<int>(std::min(s_.size(), s_.find_first_of(set)))) : *this;
  }

  template <typename... A>
  void Format(const Ch* fmt, const A&... args) {
    // The result is complete before s_ is assigned, so an argument may be this same string.
    s_ = Traits::Format(fmt, args...);
  }
  template <typename... A>
  void AppendFormat(const Ch* fmt, const A&... args) {
    s_ += Traits::Format(fmt, args...);
  }

  // Writable buffer of at least min_length characters plus a NUL; the text keeps its length
  // until ReleaseBuffer, which takes a new length or, with -1, the length up to the first NUL.
  Ch* GetBuffer(int min_length = 0) {
    size_t want = static_cast<size_t>(std::max(min_length, 0));
    // Growing really resizes s_ with NULs, so GetLength reports the larger size until
    // ReleaseBuffer: "ab" with a min_length of 10 reports 10.
    if (s_.size() < want) s_.resize(want, Ch(0));
    return &s_[0];
  }
  Ch* GetBufferSetLength(int length) {
    // Sets the length exactly, cutting longer text or padding with NULs; a negative length counts
    // as 0.
    s_.resize(static_cast<size_t>(std::max(length, 0)), Ch(0));
    return &s_[0];
  }
  void ReleaseBuffer(int new_length = -1) {
    size_t n = new_length < 0 ? Traits::Length(s_.c_str()) : static_cast<size_t>(new_length);
    // A length above the current size is reduced to it, so releasing can shorten the text but
    // never extend it.
    s_.resize(std::min(n, s_.size()));
  }
  void ReleaseBufferSetLength(int new_length) { ReleaseBuffer(new_length); }

  friend CStringT operator+(const CStringT& a, const CStringT& b) { return CStringT(a.s_ + b.s_); }
  // The overloads for raw pointers match exactly. Without them the implicit conversion to const
  // Ch* would bring the built-in pointer operators into the choice and make such calls ambiguous.
  friend CStringT operator+(const CStringT& a, const Ch* b) { return CStringT(a.s_ + (b ? b : Str())); }
  friend CStringT operator+(const Ch* a, const CStringT& b) { return CStringT((a ? a : Str()) + b.s_); }
  friend CStringT operator+(const CStringT& a, Ch b) { return CStringT(a.s_ + b); }
  friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
  friend bool operator==(const CStringT& a, const Ch* b) { return a.s_ == (b ? b : Str()); }
  friend bool operator==(const Ch* a, const CStringT& b) { return b == a; }
  friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
  friend bool operator!=(const CStringT& a, const Ch* b) { return !(a == b); }
  friend bool operator!=(const Ch* a, const CStringT& b) { return !(b == a); }
  // Orders by character value, so case matters and no language rules apply.
  friend bool operator<(const CStringT& a, const CStringT& b) { return a.s_ < b.s_; }
  friend bool operator>(const CStringT& a, const CStringT& b) { return b.s_ < a.s_; }

 private:
  bool InRange(int i) const { return i >= 0 && i < GetLength(); }
  // Maps the "not found" value of std::basic_string to the -1 that the search methods return.
  static int Pos(size_t p) { return p == Str::npos ? -1 : static_cast<int>(p); }
  static int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

  // May hold embedded NULs: GetLength and str() cover them, while readers of GetString() stop at
  // the first.
  Str s_;
};

}  // namespace atl
}  // namespace platform

using CStringW = platform::atl::CStringT<wchar_t>;
using CStringA = platform::atl::CStringT<char>;
using CString = CStringW;
using CAtlString = CStringW;

namespace platform {
namespace atl {
// ATL's conversion helpers: a temporary that holds the converted text (GBK by default).
class CW2A {
 public:
  // Null or empty input leaves text_ empty without calling the API. The code page decides the
  // size: "中" takes two bytes in GBK and three with CP_UTF8.
  explicit CW2A(const wchar_t* s, UINT code_page = CP_ACP) {
    size_t n = s ? std::wcslen(s) : 0;
    if (n == 0) return;
    int len = WideCharToMultiByte(code_page, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    text_.resize(static_cast<size_t>(len > 0 ? len : 0));
    if (len > 0) WideCharToMultiByte(code_page, 0, s, static_cast<int>(n), &text_[0], len, nullptr, nullptr);
  }
  // The pointer lives as long as this object. With an unnamed CW2A that is the end of the full
  // expression, so the result can be passed to a call but not stored.
  operator const char*() const { return text_.c_str(); }  // NOLINT
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

class CA2W {
 public:
  // Works as CW2A does in the other direction; code_page must name the encoding that s is really
  // in.
  explicit CA2W(const char* s, UINT code_page = CP_ACP) {
    size_t n = s ? std::strlen(s) : 0;
    if (n == 0) return;
    int len = MultiByteToWideChar(code_page, 0, s, static_cast<int>(n), nullptr, 0);
    text_.resize(static_cast<size_t>(len > 0 ? len : 0));
    if (len > 0) MultiByteToWideChar(code_page, 0, s, static_cast<int>(n), &text_[0], len);
  }
  // Has the same lifetime limit as the pointer from CW2A.
  operator const wchar_t*() const { return text_.c_str(); }  // NOLINT
  const wchar_t* c_str() const { return text_.c_str(); }

 private:
  std::wstring text_;
};
}  // namespace atl
}  // namespace platform

using CW2A = platform::atl::CW2A;
using CA2W = platform::atl::CA2W;
using CT2A = platform::atl::CW2A;
using CA2T = platform::atl::CA2W;
