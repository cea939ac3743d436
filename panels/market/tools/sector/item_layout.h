// ItemLayout: one list-item layout file, parsed the first time an item is built from it and
// copied from the parsed markup after that, so a list refilled on every quote push does not
// read and parse its item file again for each row.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"

namespace sector_tools {

class ItemLayout {
 public:
  explicit ItemLayout(std::wstring file) : file_(std::move(file)) {}
  ItemLayout(const ItemLayout&) = delete;
  ItemLayout& operator=(const ItemLayout&) = delete;

  // A new item for |manager|, owned by the caller (or the list it is added to); null when the
  // file is missing or holds no control.
  DuiLib::CControlUI* Build(DuiLib::CPaintManagerUI* manager);

 private:
  std::wstring file_;
  std::unique_ptr<DuiLib::CDialogBuilder> builder_;
};

}  // namespace sector_tools
