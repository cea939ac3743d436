/*
 * Turns a choice in the option row into a sub-page shown in the tab. The sender's name is looked
 * up in kOptions, the type found goes to SwitchToType, and the base class gets the creator of that
 * type through SubPageCreator. Roles has to bind the tab before InitControls opens the latest
 * list, since a switch without a tab does nothing.
 */
#include "panels/market/longhubang/longhubang_panel.h"

#include <utility>

#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/compound/compound_filter_panel.h"
#include "panels/market/longhubang/ggts_panel.h"
#include "panels/market/longhubang/xwjj_panel.h"
#include "panels/market/longhubang/yztp_panel.h"
#include "panels/market/longhubang/zxsb_panel.h"

namespace longhubang {

namespace {

// The options and the sub-page each shows. No option shows the compound-filter list (2).
struct OptionRow {
  const wchar_t* name;
  uint16_t type;
};
// The numbers must equal the kSubType values that BuiltInSubPage switches on: 5, for example, is
// MarketLongHuBangGgtsPanel::kSubType.
constexpr OptionRow kOptions[] = {{L"opzxsbfilter", 1}, {L"opxwjj", 3}, {L"opyztp", 4}, {L"opggts", 5}};

}  // namespace

MarketPageCreator BuiltInSubPage(uint16_t type) {
  switch (type) {
    case MarketLongHuBangZxsbPanel::kSubType:
      return page_kit::KitPageCreator<MarketLongHuBangZxsbPanel>();
    case MarketLongHuBangZxsbCompoundFilterPanel::kSubType:
      return page_kit::KitPageCreator<MarketLongHuBangZxsbCompoundFilterPanel>();
    case MarketLongHuBangXwjjPanel::kSubType:
      return page_kit::KitPageCreator<MarketLongHuBangXwjjPanel>();
    case MarketLongHuBangYztpPanel::kSubType:
      return page_kit::KitPageCreator<MarketLongHuBangYztpPanel>();
    case MarketLongHuBangGgtsPanel::kSubType:
      return page_kit::KitPageCreator<MarketLongHuBangGgtsPanel>();
    default:
      return nullptr;
  }
}

DUI_BEGIN_MESSAGE_MAP(MarketLongHuBangPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketLongHuBangPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

MarketLongHuBangPanel::MarketLongHuBangPanel(const PageCreateContext& context, SubPageCreators creators)
    : MarketPageOf(context, kLayout,
                   market_overview::MarketPageSpec{"MarketLongHuBangPanel", L"[MarketHushenPanel] 创建“沪深”窗格失败！！！",
                                                   L"", L"", 2}),
      creators_(creators ? std::move(creators) : SubPageCreators(BuiltInSubPage)) {}

MarketLongHuBangPanel::~MarketLongHuBangPanel() = default;

std::vector<page_kit::RoleBinding> MarketLongHuBangPanel::Roles() {
  return {page_kit::OptionalRole("tab", L"lhb_tab", &tab_), page_kit::OptionalRole("yztp_option", L"opyztp", &yztp_option_)};
}

// Hiding the option does not retire type 4: its row in kOptions and its creator stay, so
// SwitchToType(4) still works.
bool MarketLongHuBangPanel::InitControls() {
  // The famous-seat list is not offered from this row.
  if (yztp_option_) yztp_option_->SetVisible(false);
  SwitchToType(kLatestType);
  return true;
}

MarketPageCreator MarketLongHuBangPanel::SubPageCreator(uint16_t type) { return creators_(type); }

void MarketLongHuBangPanel::SwitchToType(uint16_t type) {
  // Without the tab no sub-page is ever shown, and nothing is logged.
  if (tab_) SwitchToPanelCreatePanel(tab_, type);
}

// Null also means that the sub-page has not been made yet, as only pages already in the tab are
// searched. The tag is narrowed to 16 bits before the comparison.
DuiLib::CControlUI* MarketLongHuBangPanel::GetPanelByType(uint16_t type) const {
  if (!tab_) return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    if (static_cast<uint16_t>(tab_->GetItemAt(i)->GetTag()) == type) return tab_->GetItemAt(i);
  }
  return nullptr;
}

// A sender whose name is not in kOptions changes nothing.
void MarketLongHuBangPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  for (const OptionRow& row : kOptions) {
    if (name == row.name) {
      SwitchToType(row.type);
      return;
    }
  }
}

int RegisterLongHuBangPages() {
  return page_kit::RegisterPageCreator(MarketLongHuBangPanel::kType, page_kit::KitPageCreator<MarketLongHuBangPanel>()) ? 1 : 0;
}

}  // namespace longhubang
