/*
 * Checks a link's scheme and passes accepted links to the shell's open verb, reporting refusal and
 * failure alike as false after logging the link through RedactUrl.
 */
#include "shell/link_opener.h"

#include <cwctype>

#include "src/logmgr/fw_log.h"
#include "win32/shell.h"

bool IsWebLink(const std::wstring& url) {
  auto startsWith = [&url](const wchar_t* scheme) {
    size_t i = 0;
    for (; scheme[i]; ++i) {
      // The length test comes first, so "htt" fails at index 3 without reading on. Only the link
      // is lowered; schemes must be given in lower case.
      if (i >= url.size() || std::towlower(static_cast<wint_t>(url[i])) != static_cast<wint_t>(scheme[i])) {
        return false;
      }
    }
    return true;
  };
  return startsWith(L"http://") || startsWith(L"https://");
}

bool OpenLinkInBrowser(const std::wstring& url) {
  if (!IsWebLink(url)) {
    fw::log::LogWarning(L"[OpenLinkInBrowser] not a web link, dropped: %s", fw::log::RedactUrl(url));
    return false;
  }
  const auto result = reinterpret_cast<intptr_t>(
      ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED));
  // ShellExecuteW signals failure by a value of 32 or less.
  if (result <= 32) {
    fw::log::LogWarning(L"[OpenLinkInBrowser] the system did not open %s (%d); no other browser is tried",
                        fw::log::RedactUrl(url), static_cast<int>(result));
    return false;
  }
  return true;
}
