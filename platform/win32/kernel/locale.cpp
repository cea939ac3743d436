// Collation over glibc's zh_CN.UTF-8 (wcscoll_l) and the width/case mapping of LCMapStringW.
#include "win32/locale.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <atomic>
#include <string>

#include "win32/codepage.h"

namespace {

// Null until SetProcessLocale selects the Chinese locale; while null, Collate orders by character
// code alone.
std::atomic<locale_t> g_collate{static_cast<locale_t>(0)};

// wcscoll_l promises only the sign of its result, while CompareStringW adds 2 to it and so needs
// exactly -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Maps one character to one character, so the length stays the same. The result of towlower
// depends on the LC_CTYPE that SetProcessLocale set.
std::wstring Lower(const std::wstring& s) {
  std::wstring out = s;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Folds both sides first if asked, then lets the locale decide, if there is one. Without a locale,
// "a" (0x61) sorts after "B" (0x42), but before it with ignore_case, as 0x61 is less than 0x62.
int Collate(const std::wstring& a, const std::wstring& b, bool ignore_case) {
  std::wstring x = ignore_case ? Lower(a) : a;
  std::wstring y = ignore_case ? Lower(b) : b;
  locale_t loc = g_collate.load(std::memory_order_acquire);
  if (loc) {
    int r = Sign(wcscoll_l(x.c_str(), y.c_str(), loc));
    if (r != 0) return r;
  }
  // The locale may rank different strings as equal. Comparing the codes breaks that tie, so 0
  // means the same text, after folding if that was asked for.
  return x.compare(y) < 0 ? -1 : (x.compare(y) > 0 ? 1 : 0);
}

// A null pointer reads as empty text and a negative length means "up to the terminator". Otherwise
// len characters must be readable at s.
std::wstring Take(LPCWSTR s, int len) {
  if (!s) return std::wstring();
  if (len < 0) return std::wstring(s);
  std::wstring out(s, static_cast<size_t>(len));
  // A NUL inside the counted range ends the text: "ab\0cd" with length 5 gives "ab". wcscoll_l
  // would stop there anyway, but the tie-break would not.
  size_t nul = out.find(L'\0');
  if (nul != std::wstring::npos) out.resize(nul);
  return out;
}

// Converts in two passes, first for the size and then for the text. The length -1 makes n count
// the terminator, so two characters give n = 3 and the last one is popped. A failed conversion
// gives n = 0 and an empty string.
std::wstring FromGbk(LPCSTR s) {
  if (!s || !*s) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, &out[0], n);
  if (!out.empty()) out.pop_back();
  return out;
}

// Half-width katakana in the order of the full-width block U+30A1..U+30F6; 0 = no mapping.
// Voiced (dakuten) and semi-voiced (handakuten) forms add U+FF9E / U+FF9F.
struct Kana {
  wchar_t base;
  // 0 when no separate voicing mark is needed; otherwise HalfWidth writes it as a second
  // character.
  wchar_t mark;
};

// Writes *out only when it returns true; on false the caller keeps the character as it is.
bool KatakanaToHalf(wchar_t c, Kana* out) {
  static const wchar_t kSmall[] = {0xFF67, 0xFF71, 0xFF68, 0xFF72, 0xFF69, 0xFF73, 0xFF6A, 0xFF74, 0xFF6B, 0xFF75};
  // U+30A1..U+30AA: small and plain vowels.
  if (c >= 0x30A1 && c <= 0x30AA) {
    *out = {kSmall[c - 0x30A1], 0};
    return true;
  }
  // U+30AB..U+30C2: ka..chi with voiced forms in between (ka, ga, ki, gi, ...).
  static const wchar_t kKaToChi[] = {0xFF76, 0xFF77, 0xFF78, 0xFF79, 0xFF7A, 0xFF7B, 0xFF7C, 0xFF7D, 0xFF7E, 0xFF7F, 0xFF80, 0xFF81};
  if (c >= 0x30AB && c <= 0x30C2) {
    // Plain and voiced forms alternate, so i / 2 picks the base and an odd i adds the mark: U+30AC
    // gives i = 1, base 0xFF76 and mark 0xFF9E.
    int i = c - 0x30AB;
    *out = {kKaToChi[i / 2], static_cast<wchar_t>(i % 2 ? 0xFF9E : 0)};
    return true;
  }
  // This character breaks the alternation of plain and voiced forms, so the pairs after it count
  // from a new start.
  if (c == 0x30C3) { *out = {0xFF6F, 0}; return true; }  // small tsu
  // U+30C4..U+30C9: tsu, zu, te, de, to, do.
  if (c >= 0x30C4 && c <= 0x30C9) {
    static const wchar_t kTsuTeTo[] = {0xFF82, 0xFF83, 0xFF84};
    int i = c - 0x30C4;
    *out = {kTsuTeTo[i / 2], static_cast<wchar_t>(i % 2 ? 0xFF9E : 0)};
    return true;
  }
  // U+30CA..U+30CE: na ni nu ne no.
  if (c >= 0x30CA && c <= 0x30CE) { *out = {static_cast<wchar_t>(0xFF85 + (c - 0x30CA)), 0}; return true; }
  // U+30CF..U+30DD: ha ba pa, hi bi pi, fu bu pu, he be pe, ho bo po.
  if (c >= 0x30CF && c <= 0x30DD) {
    // Groups of three here: U+30D1 gives i = 2, so base 0xFF8A and mark 0xFF9F.
    int i = c - 0x30CF;
    static const wchar_t kMarks[] = {0, 0xFF9E, 0xFF9F};
    *out = {static_cast<wchar_t>(0xFF8A + i / 3), kMarks[i % 3]};
    return true;
  }
  // U+30DE..U+30E2: ma mi mu me mo.
  if (c >= 0x30DE && c <= 0x30E2) { *out = {static_cast<wchar_t>(0xFF8F + (c - 0x30DE)), 0}; return true; }
  // Characters whose half-width codes follow no usable step. U+30F4 is the one entry that turns
  // into two characters.
  static const struct { wchar_t from; wchar_t to; wchar_t mark; } kRest[] = {
      {0x30E3, 0xFF6C, 0}, {0x30E4, 0xFF94, 0}, {0x30E5, 0xFF6D, 0}, {0x30E6, 0xFF95, 0},
      {0x30E7, 0xFF6E, 0}, {0x30E8, 0xFF96, 0}, {0x30E9, 0xFF97, 0}, {0x30EA, 0xFF98, 0},
      {0x30EB, 0xFF99, 0}, {0x30EC, 0xFF9A, 0}, {0x30ED, 0xFF9B, 0}, {0x30EF, 0xFF9C, 0},
      {0x30F2, 0xFF66, 0}, {0x30F3, 0xFF9D, 0}, {0x30F4, 0xFF73, 0xFF9E}, {0x30FB, 0xFF65, 0},
      {0x30FC, 0xFF70, 0}, {0x3001, 0xFF64, 0}, {0x3002, 0xFF61, 0}, {0x300C, 0xFF62, 0},
      {0x300D, 0xFF63, 0}, {0x309B, 0xFF9E, 0}, {0x309C, 0xFF9F, 0},
  };
  for (const auto& r : kRest) {
    if (r.from == c) {
      *out = {r.to, r.mark};
      return true;
    }
  }
  return false;
}

// The result can be longer than the input, since a voiced kana becomes base plus mark.
std::wstring HalfWidth(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    Kana k;
    if (c >= 0xFF01 && c <= 0xFF5E) {
      // For example U+FF21 is 0x20 past the start of its block and becomes 0x41, "A".
      out.push_back(static_cast<wchar_t>(c - 0xFF01 + 0x21));
    } else if (c == 0x3000) {
      out.push_back(L' ');
    } else if (KatakanaToHalf(c, &k)) {
      out.push_back(k.base);
      if (k.mark) out.push_back(k.mark);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// One character in, one out: 0x41 becomes U+FF21, and whatever lies outside U+0020..U+007E passes
// through, katakana included.
std::wstring FullWidth(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (wchar_t c : s) {
    if (c >= 0x21 && c <= 0x7E) {
      out.push_back(static_cast<wchar_t>(c - 0x21 + 0xFF01));
    } else if (c == L' ') {
      out.push_back(static_cast<wchar_t>(0x3000));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

namespace platform {

// An empty name, "C" and "POSIX" select plain code order; every other non-null name selects the
// same Chinese locale, whatever it says.
bool SetProcessLocale(const char* name) {
  if (!name) return false;
  std::string n = name;
  locale_t next = static_cast<locale_t>(0);
  if (n.empty() || n == "C" || n == "POSIX") {
    std::setlocale(LC_COLLATE, "C");
    std::setlocale(LC_CTYPE, "C");
  } else {
    const char* target = "zh_CN.UTF-8";
    // Made once and kept for the process: other threads may still compare with it after a
    // switch back to "C".
    static const locale_t chs = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, target, static_cast<locale_t>(0));
    next = chs;
    // Checked before setlocale, so a system without this locale keeps its current settings. The
    // static remembers the null, so later calls fail too.
    if (!next) return false;
    std::setlocale(LC_COLLATE, target);
    std::setlocale(LC_CTYPE, target);
    // Keeps "." as the decimal point in number formatting and parsing.
    std::setlocale(LC_NUMERIC, "C");
  }
  g_collate.store(next, std::memory_order_release);
  return true;
}

}  // namespace platform

// In all four functions a null pointer compares like an empty string. The A forms convert to wide
// text first, so they sort by the same rules.
int lstrcmpW(LPCWSTR a, LPCWSTR b) { return Collate(Take(a, -1), Take(b, -1), false); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return Collate(Take(a, -1), Take(b, -1), true); }
int lstrcmpA(LPCSTR a, LPCSTR b) { return Collate(FromGbk(a), FromGbk(b), false); }
int lstrcmpiA(LPCSTR a, LPCSTR b) { return Collate(FromGbk(a), FromGbk(b), true); }

int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int a_len, LPCWSTR b, int b_len) {
  (void)locale;
  if (!a || !b || a_len < -1 || b_len < -1) return 0;
  bool ignore_case = (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
  // Shifts -1, 0, 1 to 1, 2, 3 (less, equal, greater), which leaves 0 free to report bad
  // arguments.
  return Collate(Take(a, a_len), Take(b, b_len), ignore_case) + 2;
}

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR src, int src_len, LPWSTR dest, int dest_len) {
  (void)locale;
  if (!src || src_len == 0 || src_len < -1 || dest_len < 0 || (dest_len > 0 && !dest)) return 0;
  if ((flags & LCMAP_HALFWIDTH) && (flags & LCMAP_FULLWIDTH)) return 0;
  if ((flags & LCMAP_LOWERCASE) && (flags & LCMAP_UPPERCASE)) return 0;
  // With -1 the terminator is part of the text and of the returned count, so "ab" returns 3. With
  // an explicit length no terminator is added.
  std::wstring s = src_len == -1 ? std::wstring(src, std::wcslen(src) + 1)
                                 : std::wstring(src, static_cast<size_t>(src_len));
  if (flags & LCMAP_HALFWIDTH) s = HalfWidth(s);
  if (flags & LCMAP_FULLWIDTH) s = FullWidth(s);
  if (flags & (LCMAP_LOWERCASE | LCMAP_UPPERCASE)) {
    for (wchar_t& c : s) {
      c = static_cast<wchar_t>((flags & LCMAP_LOWERCASE) ? std::towlower(static_cast<wint_t>(c))
                                                          : std::towupper(static_cast<wint_t>(c)));
    }
  }
  // The size query comes after the mapping because HalfWidth may lengthen the text: a lone U+30AC
  // needs 2.
  if (dest_len == 0) return static_cast<int>(s.size());
  if (s.size() > static_cast<size_t>(dest_len)) return 0;
  // s is a separate copy, so dest may be the same buffer as src.
  std::wmemcpy(dest, s.data(), s.size());
  return static_cast<int>(s.size());
}
