// StringBundle: the program's one text lookup outside layouts. It reads the text table
// (text_table.h) that the toolkit fills from the resource library's string and URL bundles at
// UI start, and answers an empty text for a key the bundles lack, so a missing text never
// shows its key to the user or turns into a request to a key-named URL. Layout texts are the
// toolkit's (CResourceManager), which keeps showing a missing key as itself.
// Thread safety: any thread.
#pragma once

#include <string>

class StringBundle {
 public:
  // The text of `key` (an IDR_TEXT_... or IDR_URL_... key); empty when the bundles lack it.
  static std::wstring GetText(const std::wstring& key);
};
