/*
 * Copies the text into a movable global block and offers it to the clipboard, freeing the block on
 * each path where it was not handed over.
 */
#include "panels/market/tools/sector/clipboard_text.h"

#include <cstring>

#include "win32/clipboard.h"

namespace sector_tools {

bool CopyAnsiTextToClipboard(HWND owner, const std::string& ansi) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ansi.size() + 1);
  if (!block) return false;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, ansi.c_str(), ansi.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  // After a success the system owns the block, so it must not be freed.
  if (!taken) GlobalFree(block);
  CloseClipboard();
  return taken;
}

}  // namespace sector_tools
