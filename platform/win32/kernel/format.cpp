// The printf-syntax interpreter behind platform::FormatW / FormatA. One template works for both
// output widths; numbers go through snprintf with a rebuilt directive, strings are
// converted to the output's encoding (narrow = GBK) and padded here.
#include "win32/format.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win32/codepage.h"

namespace platform {
namespace format_detail {
namespace {

// Asks for the length first, then converts into a string of that size. Empty input returns early
// because the API treats a zero length as an error; a failed sizing call gives an empty string.
std::wstring NarrowToWide(const char* s, size_t n) {
  if (n == 0) return std::wstring();
  int len = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0);
  std::wstring out(static_cast<size_t>(len), L'\0');
  if (len > 0) MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), &out[0], len);
  return out;
}

std::string WideToNarrow(const wchar_t* s, size_t n) {
  if (n == 0) return std::string();
  int len = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len), '\0');
  if (len > 0) WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), &out[0], len, nullptr, nullptr);
  return out;
}

// Text of an argument in the output's character type.
void ToOut(const char* s, size_t n, std::string* out) { out->append(s, n); }
void ToOut(const char* s, size_t n, std::wstring* out) { out->append(NarrowToWide(s, n)); }
void ToOut(const wchar_t* s, size_t n, std::string* out) { out->append(WideToNarrow(s, n)); }
void ToOut(const wchar_t* s, size_t n, std::wstring* out) { out->append(s, n); }

void AsciiOut(const std::string& s, std::string* out) { out->append(s); }
// Widens char by char without a code page, which suits the number text and the "(null)" marker
// passed in here.
void AsciiOut(const std::string& s, std::wstring* out) { out->append(s.begin(), s.end()); }

// One parsed directive. A width or precision of -1 means it was not given, which differs from
// zero: %.0f prints no decimals, while %f prints six.
struct Field {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  char conv = 0;
};

// Rebuilds a directive for snprintf with a length that matches the value actually passed, not the
// one in the caller's format. For example, %-8hd with an integer becomes %-8lld.
std::string NumFormat(const Field& sp, const char* length, char conv) {
  std::string f = "%";
  if (sp.left) f += '-';
  if (sp.plus) f += '+';
  if (sp.space) f += ' ';
  if (sp.alt) f += '#';
  if (sp.zero) f += '0';
  if (sp.width >= 0) f += std::to_string(sp.width);
  if (sp.precision >= 0) f += "." + std::to_string(sp.precision);
  f += length;
  f += conv;
  return f;
}

// Tries a stack buffer first and formats again into a heap string when the result is too long: 127
// characters fit, 128 need the second pass. The extra byte takes the terminator and is then cut
// off.
template <typename... V>
std::string Snprintf(const std::string& f, V... v) {
  char small[128];
  int n = std::snprintf(small, sizeof(small), f.c_str(), v...);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&big[0], big.size(), f.c_str(), v...);
  big.resize(static_cast<size_t>(n));
  return big;
}

// Cuts signed values to their original size, so that a 4-byte -1 prints under %x as ffffffff and
// not as sixteen digits.
uint64_t AsUnsigned(const Arg& a) {
  switch (a.kind) {
    case Arg::kSigned:
    case Arg::kChar:
    case Arg::kWChar: {
      uint64_t v = static_cast<uint64_t>(a.i);
      // Eight-byte values skip the mask because shifting a 64-bit value by 64 is undefined.
      if (a.bytes > 0 && a.bytes < 8) v &= (uint64_t{1} << (a.bytes * 8)) - 1;
      return v;
    }
    case Arg::kUnsigned: return a.u;
    case Arg::kDouble: return static_cast<uint64_t>(static_cast<int64_t>(a.d));
    case Arg::kPointer: return reinterpret_cast<uintptr_t>(a.p);
    default: return 0;
  }
}

// Width counts units of the output type and never truncates. With width 5, "abc" gets two fill
// characters in front, or two blanks behind it when left is set.
template <typename Out>
void Pad(const Field& sp, const Out& body, Out* out) {
  size_t w = sp.width > 0 ? static_cast<size_t>(sp.width) : 0;
  if (body.size() >= w) {
    out->append(body);
    return;
  }
  if (sp.left) {
    out->append(body);
    out->append(w - body.size(), ' ');
  } else {
    out->append(w - body.size(), sp.zero ? '0' : ' ');
    out->append(body);
  }
}

template <typename Out>
void EmitString(const Field& sp, const Arg& a, Out* out) {
  Out body;
  if (a.kind == Arg::kNarrow) {
    if (a.s) ToOut(a.s, a.len, &body); else AsciiOut("(null)", &body);
  } else if (a.ws) {
    ToOut(a.ws, a.len, &body);
  } else {
    AsciiOut("(null)", &body);
  }
  // The cut comes after conversion, so precision counts output units, not input ones: %.3s turns
  // "abcdef" into "abc".
  if (sp.precision >= 0 && body.size() > static_cast<size_t>(sp.precision)) body.resize(static_cast<size_t>(sp.precision));
  Field s2 = sp;
  s2.zero = false;
  Pad(s2, body, out);
}

template <typename Out>
void EmitChar(const Field& sp, const Arg& a, Out* out) {
  Out body;
  // A plain number follows the output's width: narrow output keeps its low byte, wide output the
  // whole wchar_t. Character arguments keep their own type and are converted by ToOut if the
  // output differs.
  if (a.kind == Arg::kChar || (a.kind != Arg::kWChar && sizeof(typename Out::value_type) == 1)) {
    char c = static_cast<char>(AsUnsigned(a) & 0xFF);
    ToOut(&c, 1, &body);
  } else {
    wchar_t c = static_cast<wchar_t>(AsUnsigned(a));
    ToOut(&c, 1, &body);
  }
  Field s2 = sp;
  s2.zero = false;
  Pad(s2, body, out);
}

template <typename Out>
void EmitArg(const Field& sp, const Arg& a, Out* out) {
  if (a.kind == Arg::kNone) return;
  char c = sp.conv;
  if (a.kind == Arg::kNarrow || a.kind == Arg::kWide) {
    EmitString(sp, a, out);  // a string prints as a string whatever the conversion says
    return;
  }
  switch (c) {
    case 's':
    case 'S':
      if (a.kind == Arg::kChar || a.kind == Arg::kWChar) {
        EmitChar(sp, a, out);
        return;
      }
      if (a.kind == Arg::kDouble) {
        // Under %s a precision limits text, so it is dropped here and in the integer case below,
        // where it would otherwise change the digits.
        Field s2 = sp;
        s2.precision = -1;
        AsciiOut(Snprintf(NumFormat(s2, "", 'g'), a.d), out);
        return;
      }
      if (a.kind == Arg::kPointer) {
        EmitString(sp, MakeNarrow(nullptr, 0), out);
        return;
      }
      {
        Field s2 = sp;
        s2.precision = -1;
        s2.conv = 'd';
        // Going round again as 'd' lets that case choose between signed and unsigned output, with
        // the width and flags kept.
        EmitArg(s2, a, out);
      }
      return;
    case 'c':
    case 'C':
      EmitChar(sp, a, out);
      return;
    case 'd':
    case 'i':
      // An unsigned value stays unsigned even under %d, so 3000000000 prints as itself and not as
      // a negative number.
      if (a.kind == Arg::kUnsigned || a.kind == Arg::kPointer) {
        AsciiOut(Snprintf(NumFormat(sp, "ll", 'u'), static_cast<unsigned long long>(AsUnsigned(a))), out);
      } else {
        long long v = a.kind == Arg::kDouble ? static_cast<long long>(a.d) : static_cast<long long>(a.i);
        AsciiOut(Snprintf(NumFormat(sp, "ll", 'd'), v), out);
      }
      return;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      AsciiOut(Snprintf(NumFormat(sp, "ll", c), static_cast<unsigned long long>(AsUnsigned(a))), out);
      return;
    case 'p': {
      // A fresh Field, so flags, width and precision from the format are ignored. The result is
      // upper-case hex without a prefix, padded to 16 digits where pointers have 8 bytes.
      Field s2;
      s2.zero = true;
      s2.width = static_cast<int>(sizeof(void*) * 2);
      AsciiOut(Snprintf(NumFormat(s2, "ll", 'X'), static_cast<unsigned long long>(AsUnsigned(a))), out);
      return;
    }
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
      // snprintf must receive a double for these conversions, so integers are converted first: 3
      // under %f prints 3.000000.
      double v = a.kind == Arg::kDouble ? a.d
                 : a.kind == Arg::kUnsigned ? static_cast<double>(a.u)
                 : a.kind == Arg::kPointer ? 0.0
                 : static_cast<double>(a.i);
      AsciiOut(Snprintf(NumFormat(sp, "", c), v), out);
      return;
    }
    default:
      return;
  }
}

// Widths and precisions are capped like the literal ones below, so a "*" argument can neither
// ask for gigabytes of padding nor overflow when its sign is flipped.
constexpr int kMaxField = 100000;

// Kinds other than integers and characters count as 0. Unsigned values are capped before the cast,
// since a huge one could turn negative and be taken for left alignment.
int IntOf(const Arg& a) {
  int64_t v = 0;
  if (a.kind == Arg::kSigned || a.kind == Arg::kChar || a.kind == Arg::kWChar) v = a.i;
  else if (a.kind == Arg::kUnsigned) v = a.u > static_cast<uint64_t>(kMaxField) ? kMaxField : static_cast<int64_t>(a.u);
  if (v > kMaxField) return kMaxField;
  if (v < -kMaxField) return -kMaxField;
  return static_cast<int>(v);
}

// Walks the format once, parsing flags, width, precision, length and conversion in that order.
// Arguments are used left to right, a "*" taking its own before the value: "%-*.2f|" with 8 and
// 3.14159 gives "3.14", four blanks and "|".
template <typename Ch, typename Out>
Out Run(const Ch* fmt, const Arg* args, size_t count) {
  Out out;
  if (!fmt) return out;
  size_t next = 0;
  // Once the arguments run out, directives get a default Arg instead of reading past the array.
  auto take = [&]() -> const Arg* {
    static const Arg none;
    return next < count ? &args[next++] : &none;
  };
  for (const Ch* p = fmt; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    const Ch* start = p;
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    Field sp;
    for (;; ++p) {
      if (*p == '-') sp.left = true;
      else if (*p == '+') sp.plus = true;
      else if (*p == ' ') sp.space = true;
      else if (*p == '#') sp.alt = true;
      else if (*p == '0') sp.zero = true;
      else break;
    }
    if (*p == '*') {
      int w = IntOf(*take());
      // As in C, a negative "*" width means left alignment with the absolute value, whereas a
      // negative "*" precision below counts as not given.
      if (w < 0) {
        sp.left = true;
        w = -w;
      }
      sp.width = w;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') {
        sp.width = (sp.width < 0 ? 0 : sp.width) * 10 + (*p - '0');
        // Capping after each digit keeps the next step at 1000009 or less, so a long run of digits
        // cannot overflow.
        if (sp.width > kMaxField) sp.width = kMaxField;
        ++p;
      }
    }
    if (*p == '.') {
      ++p;
      sp.precision = 0;
      if (*p == '*') {
        int pr = IntOf(*take());
        sp.precision = pr < 0 ? -1 : pr;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          sp.precision = sp.precision * 10 + (*p - '0');
          if (sp.precision > kMaxField) sp.precision = kMaxField;
          ++p;
        }
      }
    }
    // Length modifiers carry no meaning here: the argument's type decides.
    for (;;) {
      if (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' ||
          *p == 't' || *p == 'w') {
        ++p;
      } else if (*p == 'I') {
        ++p;
        // The second character is looked at only after the first has matched, so the test does not
        // run past the terminator.
        if ((p[0] == '6' && p[1] == '4') || (p[0] == '3' && p[1] == '2')) p += 2;
      } else {
        break;
      }
    }
    if (!*p) {
      // A directive cut by the end of the format is copied as it stands.
      for (const Ch* q = start; *q; ++q) out.push_back(*q);
      break;
    }
    Ch conv = *p;
    if (conv == 'n') {
      // Nothing is written through the argument, but it is still used up so that later directives
      // stay in step with theirs.
      take();
      continue;
    }
    // The range test must come before the cast, which could turn a wide character into a listed
    // letter: 0x0164 would become 'd'. Unknown directives are copied as they stand and take no
    // value.
    if (conv > 0x7F || !std::strchr("diuxXocCsSpeEfFgGaA", static_cast<char>(conv))) {
      for (const Ch* q = start; q <= p; ++q) out.push_back(*q);
      continue;
    }
    sp.conv = static_cast<char>(conv);
    EmitArg(sp, *take(), &out);
  }
  return out;
}

}  // namespace

std::wstring FormatWideImpl(const wchar_t* fmt, const Arg* args, size_t count) {
  return Run<wchar_t, std::wstring>(fmt, args, count);
}

std::string FormatNarrowImpl(const char* fmt, const Arg* args, size_t count) {
  return Run<char, std::string>(fmt, args, count);
}

}  // namespace format_detail

// Keeps one place for the terminator and returns the number of characters copied. With size 4,
// "hello" becomes "hel" and the result is 3; a null buffer or zero size writes nothing.
int CopyTruncated(const std::wstring& text, wchar_t* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = text.size() < size ? text.size() : size - 1;
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

}  // namespace platform
