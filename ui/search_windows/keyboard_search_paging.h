// What the keyboard-search window asks of the detail pages when it opens a security: the
// code-table-order paging command. The command's type belongs to the detail pages, so they make
// it and hand it to the window's page-tag handler themselves. Until they install it, a security
// opens without a paging command (id 0).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

namespace global {
class IPageTagHandler;
}

class IKeyboardSearchPaging {
 public:
  // Makes the paging command (its first two flags clear, the third as given, step 1), passes it
  // to |handler|'s UpdateShowSingleDetailEnterInfo and returns the id that call gave.
  virtual int32_t CreateSingleDetailJPJLEnterCommand(bool third_flag, global::IPageTagHandler& handler) = 0;

 protected:
  ~IKeyboardSearchPaging() = default;
};

// Installed by the detail pages; null until then. Not owned.
void SetKeyboardSearchPaging(IKeyboardSearchPaging* paging);
IKeyboardSearchPaging* GetKeyboardSearchPaging();
