#include <cwchar>
#include <string>

#include "panels/stock/detail_panel_creator.h"
#include "panels/stock/single_detail_tab_layout.h"
#include "ui/controls/placeholder_lines.h"

namespace {

// Says which security it is bound to and that the detail page is not built.
class PlaceholderDetailPanel : public DuiLib::CVerticalLayoutUI, public SingleDetailPanelBase {
 public:
  // Fails only when the layout is null or refuses the panel, so a false result means the layout
  // does not hold it. Sets title_, which Bind dereferences, so it must run before Bind.
  bool Build(CSingleDetailTabLayoutUI* layout) {
    if (!layout || !layout->Add(this)) return false;
    title_ = FillPlaceholderLines(this, L"detail_placeholder_title", std::wstring());
    return true;
  }

  LPVOID GetInterface(const wchar_t* name) override {
    // The cast matters: the result travels as an untyped pointer, and with two base classes the
    // SingleDetailPanelBase part has its own address.
    if (name && wcscmp(name, kSingleDetailPanelBaseInterface) == 0) return static_cast<SingleDetailPanelBase*>(this);
    return DuiLib::CVerticalLayoutUI::GetInterface(name);
  }

  bool Bind(int32_t setcode, const std::wstring& code, int32_t) override {
    setcode_ = setcode;
    code_ = code;
    title_->SetText(code_.c_str());
    return true;
  }
  void ShowPanel() override { SetVisible(true); }
  void HidePanel() override { SetVisible(false); }
  bool IsPanelVisible() const override { return IsVisible(); }
  void TakeRememberState(ISingleDetailPanelRememberStateInfoGetter*) override {}
  ISingleDetailPanelRememberStateInfoGetter* GetRememberStateGetter() override { return nullptr; }
  int32_t GetStockSetcode() const override { return setcode_; }
  std::wstring GetStockCode() const override { return code_; }
  std::wstring GetStockName() const override { return std::wstring(); }
  bool GoBack() override { return false; }
  IDetailKLineChart* GetKLineChart() override { return nullptr; }
  void SetTrevanorFlags(bool, bool, bool) override {}
  void FoldAnalysisArea() override {}
  DuiLib::CControlUI* GetPanelControl() override { return this; }

 private:
  DuiLib::CLabelUI* title_ = nullptr;
  int32_t setcode_ = 0;
  std::wstring code_;
};

}  // namespace

SingleDetailPanelBase* CreatePlaceholderDetailPanel(int32_t, const DetailPanelOwners& owners, DuiLib::CNotifyPump*) {
  auto* panel = new PlaceholderDetailPanel();
  // Deleting here cannot leave the layout with a dangling child, as Build fails only if the panel
  // was not added.
  if (!panel->Build(owners.layout)) {
    delete panel;
    return nullptr;
  }
  return panel;
}
