// Type-safe printf-style formatting. The format string follows printf syntax (MSVC or glibc
// spelling), but each argument's width and kind come from its C++ type:
//   %s %S %ls %hs %ws  print any wide or narrow string (narrow text is GBK);
//   %d %i %u %x %X %o  with any length modifier (h, l, ll, I64, I32, z, j, t) print any integer
//                      at its real width (%u/%x of a negative value reinterpret it at that width);
//   %p                 prints a pointer at full width (16 upper-case hex digits);
//   %c                 prints a narrow or wide character; %e %f %g %a print floating point.
// A missing argument prints nothing; extra arguments are ignored; %n is ignored.
// Thread-safe: no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>

#include "win32/types.h"

namespace platform {
namespace format_detail {

struct Arg {
  enum Kind { kNone, kSigned, kUnsigned, kDouble, kNarrow, kWide, kPointer, kChar, kWChar };
  Kind kind = kNone;
  int bytes = 0;  // width of an integer type, for %u/%x of negative values
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  const void* p = nullptr;
  const char* s = nullptr;
  const wchar_t* ws = nullptr;
  size_t len = 0;
};

template <typename T, typename = void>
struct HasGetString : std::false_type {};
template <typename T>
struct HasGetString<T, std::void_t<decltype(std::declval<const T&>().GetString())>> : std::true_type {};

inline Arg MakeNarrow(const char* s, size_t n) {
  Arg a;
  a.kind = Arg::kNarrow;
  a.s = s;
  a.len = n;
  return a;
}
inline Arg MakeWide(const wchar_t* s, size_t n) {
  Arg a;
  a.kind = Arg::kWide;
  a.ws = s;
  a.len = n;
  return a;
}

template <typename T>
Arg MakeArg(const T& v) {
  using D = std::decay_t<T>;
  Arg a;
  if constexpr (std::is_array_v<T>) {
    // A character array prints up to its NUL, never past its end.
    using E = std::remove_cv_t<std::remove_extent_t<T>>;
    constexpr size_t kN = std::extent_v<T>;
    if constexpr (std::is_same_v<E, char> || std::is_same_v<E, unsigned char>) {
      const char* s = reinterpret_cast<const char*>(v);
      size_t n = 0;
      while (n < kN && s[n]) ++n;
      return MakeNarrow(s, n);
    } else if constexpr (std::is_same_v<E, wchar_t>) {
      size_t n = 0;
      while (n < kN && v[n]) ++n;
      return MakeWide(v, n);
    } else {
      return MakeArg(static_cast<const E*>(v));
    }
  } else if constexpr (std::is_same_v<D, char*> || std::is_same_v<D, const char*> ||
                std::is_same_v<D, unsigned char*> || std::is_same_v<D, const unsigned char*>) {
    const char* s = reinterpret_cast<const char*>(v);
    return MakeNarrow(s, s ? std::char_traits<char>::length(s) : 0);
  } else if constexpr (std::is_same_v<D, wchar_t*> || std::is_same_v<D, const wchar_t*>) {
    return MakeWide(v, v ? std::wcslen(v) : 0);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return MakeNarrow(v.data(), v.size());
  } else if constexpr (std::is_same_v<D, std::wstring> || std::is_same_v<D, std::wstring_view>) {
    return MakeWide(v.data(), v.size());
  } else if constexpr (HasGetString<D>::value) {
    return MakeArg(v.GetString());
  } else if constexpr (std::is_same_v<D, bool>) {
    a.kind = Arg::kSigned;
    a.bytes = 4;
    a.i = v ? 1 : 0;
  } else if constexpr (std::is_same_v<D, char>) {
    a.kind = Arg::kChar;
    a.bytes = 1;
    a.i = static_cast<signed char>(v);
  } else if constexpr (std::is_same_v<D, wchar_t>) {
    a.kind = Arg::kWChar;
    a.bytes = sizeof(wchar_t);
    a.i = static_cast<int64_t>(v);
  } else if constexpr (std::is_enum_v<D>) {
    return MakeArg(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    a.kind = Arg::kSigned;
    a.bytes = sizeof(D);
    a.i = static_cast<int64_t>(v);
  } else if constexpr (std::is_integral_v<D>) {
    a.kind = Arg::kUnsigned;
    a.bytes = sizeof(D);
    a.u = static_cast<uint64_t>(v);
  } else if constexpr (std::is_floating_point_v<D>) {
    a.kind = Arg::kDouble;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
    a.kind = Arg::kPointer;
    a.p = reinterpret_cast<const void*>(v);
  } else {
    static_assert(sizeof(D) == 0, "type cannot be formatted");
  }
  return a;
}

std::wstring FormatWideImpl(const wchar_t* fmt, const Arg* args, size_t count);
std::string FormatNarrowImpl(const char* fmt, const Arg* args, size_t count);

}  // namespace format_detail

template <typename... A>
std::wstring FormatW(const wchar_t* fmt, const A&... args) {
  const format_detail::Arg list[] = {format_detail::Arg(), format_detail::MakeArg(args)...};
  return format_detail::FormatWideImpl(fmt, list + 1, sizeof...(A));
}

template <typename... A>
std::string FormatA(const char* fmt, const A&... args) {
  const format_detail::Arg list[] = {format_detail::Arg(), format_detail::MakeArg(args)...};
  return format_detail::FormatNarrowImpl(fmt, list + 1, sizeof...(A));
}

// Copies text into a caller buffer of `size` characters, cutting it to size-1 and ending it
// with NUL. Returns the number of characters written (without the NUL).
int CopyTruncated(const std::wstring& text, wchar_t* buffer, size_t size);

}  // namespace platform

// wsprintfW writes at most 1024 characters including the NUL, as Windows does.
template <typename... A>
int wsprintfW(LPWSTR buffer, LPCWSTR fmt, const A&... args) {
  return platform::CopyTruncated(platform::FormatW(fmt, args...), buffer, 1024);
}

// Returns -1 and leaves an empty string when the text does not fit (the CRT would call its
// invalid-parameter handler).
template <typename... A>
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* fmt, const A&... args) {
  if (!buffer || size == 0) return -1;
  std::wstring text = platform::FormatW(fmt, args...);
  if (text.size() >= size) {
    buffer[0] = L'\0';
    return -1;
  }
  return platform::CopyTruncated(text, buffer, size);
}

template <size_t N, typename... A>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* fmt, const A&... args) {
  return swprintf_s(buffer, N, fmt, args...);
}
