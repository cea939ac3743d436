/*
 * Handles position keys as decimal numbers held in digit strings, so a key of any length is
 * neither rounded nor overflows. Split brings a key to a normal form first, and comparison,
 * midpoint and successor all rely on that form. Text after the number counts only in comparison;
 * new keys drop it.
 */
#include "watchlist/zxg_position_key.h"

#include <algorithm>

namespace {

struct DecimalKey {
  std::wstring whole;     // no leading zeros; "0" for zero
  std::wstring fraction;  // no trailing zeros
  std::wstring rest;      // whatever follows the decimal part
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "007.50x" gives whole "7", fraction "5" and rest "x"; an empty key gives whole "0".
DecimalKey Split(const std::wstring& key) {
  DecimalKey out;
  size_t i = 0;
  while (i < key.size() && IsDigit(key[i])) out.whole += key[i++];
  // A point counts only with a digit after it, so "9." is 9 with the rest ".".
  if (i < key.size() && key[i] == L'.' && i + 1 < key.size() && IsDigit(key[i + 1])) {
    ++i;
    while (i < key.size() && IsDigit(key[i])) out.fraction += key[i++];
  }
  out.rest = key.substr(i);
  const size_t first = out.whole.find_first_not_of(L'0');
  out.whole = first == std::wstring::npos ? L"0" : out.whole.substr(first);
  const size_t last = out.fraction.find_last_not_of(L'0');
  out.fraction = last == std::wstring::npos ? std::wstring() : out.fraction.substr(0, last + 1);
  return out;
}

std::wstring Join(const DecimalKey& key) {
  return key.fraction.empty() ? key.whole : key.whole + L"." + key.fraction;
}

// |digits| with |width| digits, zeros in front.
std::wstring PadFront(const std::wstring& digits, size_t width) {
  return std::wstring(width - std::min(width, digits.size()), L'0') + digits;
}
std::wstring PadBack(const std::wstring& digits, size_t width) {
  return digits + std::wstring(width - std::min(width, digits.size()), L'0');
}

}  // namespace

bool ZxgPositionKeyLess(const std::wstring& a, const std::wstring& b) {
  const DecimalKey x = Split(a);
  const DecimalKey y = Split(b);
  // Without leading zeros the longer integer is the larger, which puts "10" after "9".
  if (x.whole.size() != y.whole.size()) return x.whole.size() < y.whole.size();
  if (x.whole != y.whole) return x.whole < y.whole;
  // Fractions compare from the left, so "05" comes before "5", as 0.05 is less than 0.5.
  if (x.fraction != y.fraction) return x.fraction < y.fraction;
  return x.rest < y.rest;
}

std::wstring ZxgPositionKeyBetween(const std::wstring& low, const std::wstring& high) {
  const DecimalKey a = Split(low);
  const DecimalKey b = Split(high);
  // Both as integers of one width at one scale, with one more fraction digit than either
  // needs, so that their sum is even and its half exact.
  const size_t whole = std::max(a.whole.size(), b.whole.size());
  // For "9" and "9.5" this is 2, so the strings are "900" and "950", their sum "1850" and its half
  // "0925". The point goes back before the last two digits, and Split and Join turn "09.25" into
  // "9.25".
  const size_t fraction = std::max(a.fraction.size(), b.fraction.size()) + 1;
  const std::wstring x = PadFront(a.whole, whole) + PadBack(a.fraction, fraction);
  const std::wstring y = PadFront(b.whole, whole) + PadBack(b.fraction, fraction);
  std::wstring sum(x.size() + 1, L'0');
  int carry = 0;
  for (size_t i = x.size(); i-- > 0;) {
    const int digit = (x[i] - L'0') + (y[i] - L'0') + carry;
    sum[i + 1] = static_cast<wchar_t>(L'0' + digit % 10);
    carry = digit / 10;
  }
  sum[0] = static_cast<wchar_t>(L'0' + carry);
  std::wstring half(sum.size(), L'0');
  int remainder = 0;
  // Long division by 2 from the top digit; a remainder counts as ten in the next place.
  for (size_t i = 0; i < sum.size(); ++i) {
    const int value = remainder * 10 + (sum[i] - L'0');
    half[i] = static_cast<wchar_t>(L'0' + value / 2);
    remainder = value % 2;
  }
  const size_t point = half.size() - fraction;
  return Join(Split(half.substr(0, point) + L"." + half.substr(point)));
}

std::wstring ZxgPositionKeyAfter(const std::wstring& key) {
  std::wstring whole = Split(key).whole;
  // Adds one with carry: "199" becomes "200". When all digits are nines the loop runs out, and
  // "99" becomes "100".
  for (size_t i = whole.size(); i-- > 0;) {
    if (whole[i] != L'9') {
      ++whole[i];
      return whole;
    }
    whole[i] = L'0';
  }
  return L"1" + whole;
}
