/*
 * Copies the text into a movable global block and gives that to the clipboard, closing the
 * clipboard on every path after a successful open.
 */
#include "base/clipboard/clipboard_text.h"

#include <cstring>

#include <windows.h>

bool CopyTextToClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return false;
  }
  const size_t size = std::strlen(text.c_str()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    CloseClipboard();
    return false;
  }
  std::memcpy(p, text.c_str(), size);
  GlobalUnlock(block);
  // Once this succeeds the system owns the block, so only a failure frees it.
  if (!SetClipboardData(CF_TEXT, block)) {
    GlobalFree(block);
    CloseClipboard();
    return false;
  }
  CloseClipboard();
  return true;
}
