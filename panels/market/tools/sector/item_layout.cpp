#include "panels/market/tools/sector/item_layout.h"

namespace sector_tools {

DuiLib::CControlUI* ItemLayout::Build(DuiLib::CPaintManagerUI* manager) {
  if (builder_) return builder_->Create(nullptr, manager, nullptr);
  builder_ = std::make_unique<DuiLib::CDialogBuilder>();
  DuiLib::CControlUI* item = builder_->Create(file_.c_str(), nullptr, nullptr, manager, nullptr);
  // A file that failed to parse is tried again next time rather than copied empty.
  if (!item) builder_.reset();
  return item;
}

}  // namespace sector_tools
