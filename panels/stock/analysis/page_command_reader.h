// The argument of the page command "open.web", with which an analysis or F10 page asks for a
// popup web window: {"url": ..., "title": ..., "popuptype": 1}. The page is outside content:
// only an http or https address may reach the popup; any other scheme (file:, javascript:,
// ...) is refused. A "url" or "title" that is not text counts as missing. The argument of
// "open.zx-info-list" is read by ReadNewsPageUrl (index/news_page_command.h).
//
// Thread safety: a plain function without state.
#pragma once

#include <string>

enum class OpenWebKind {
  kUnparsable,  // not JSON (or too long or deep to read)
  kNone,        // no popup asked for: a member missing or not text, or "popuptype" not 1
  kPopup,       // an http or https address with its title
  kRefused,     // a popup asked for an address of another scheme
};

struct OpenWebCommand {
  OpenWebKind kind = OpenWebKind::kUnparsable;
  std::string url;    // UTF-8 as the page sent it (kPopup and kRefused)
  std::string title;  // UTF-8 (kPopup and kRefused)
};

OpenWebCommand ReadOpenWebCommand(const std::string& json);

// True for an address beginning "http://" or "https://" in any letter case.
bool IsWebAddress(const std::string& url);
