/*
 * Converts CefString between narrow UTF-8 and the wide text it stores.
 */
#include "platform/cef/cef_base.h"

#include "platform/utf8.h"

// A null pointer gives an empty string.
CefString::CefString(const char* utf8)
    : s_(utf8 ? platform::kernel_text::FromUtf8(utf8) : std::wstring()) {}
CefString::CefString(const std::string& utf8) : s_(platform::kernel_text::FromUtf8(utf8)) {}
std::string CefString::ToString() const { return platform::kernel_text::ToUtf8(s_); }

CefMainArgs::CefMainArgs(HINSTANCE instance) : instance(instance) {}
