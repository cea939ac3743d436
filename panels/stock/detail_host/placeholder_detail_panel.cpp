#include <string>

#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "ui/controls/placeholder_lines.h"

namespace {

// Says which security it is bound to and that the detail page is not built.
class PlaceholderDetailPanel : public SingleDetailPanelBase {
 public:
  explicit PlaceholderDetailPanel(DuiLib::CPaintManagerUI* manager) : SingleDetailPanelBase(manager) {}

  bool Build(CSingleDetailTabLayoutUI* layout) {
    if (!layout || !layout->Add(this)) return false;
    auto* box = new DuiLib::CVerticalLayoutUI();
    Add(box);
    // The title starts empty and is filled by RefreshName, which the base's Bind reaches directly
    // or through RebindStock.
    title_ = FillPlaceholderLines(box, L"detail_placeholder_title", std::wstring());
    return true;
  }

  uint16_t GetPeriod() override { return 0; }
  void RebindStock() override { RefreshName(); }
  void RefreshName() override {
    if (title_) title_->SetText(GetStockCode().c_str());
  }

 private:
  DuiLib::CLabelUI* title_ = nullptr;
};

}  // namespace

SingleDetailPanelBase* CreatePlaceholderDetailPanel(int32_t, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
  if (!owners.layout) return nullptr;
  auto* panel = new PlaceholderDetailPanel(owners.layout->GetManager());
  // Build fails only before the layout has accepted the panel, so deleting it here leaves no child
  // behind.
  if (!panel->Build(owners.layout)) {
    delete panel;
    return nullptr;
  }
  return panel;
}
