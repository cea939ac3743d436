// The single-stock panel's trade-detail columns: one column set per quote level, laid out by
// the width of the trade-details page; the level-1 set shows ticks and pages by wheel and
// button, the level-2 set shows transactions. And the height hooks of the tick lists.
#include <algorithm>

#include "panels/stock/single/single_stock_panel.h"
#include "ui/controls/horizontal_layout_ex_ui.h"

namespace {

constexpr int kTradeColumnRowHeight = 30;
constexpr const wchar_t* kOwner = L"SingleStockPanel";

}  // namespace

void SingleStockPanel::AttachTradeLists() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!level1Columns_) {
    trade_lists::TradeDetailColumns::Hooks hooks;
    hooks.refill = [this] {
      tradeColumns_ = level1Columns_->Columns();
      FillTradeDetails(ticks_, -1);
    };
    hooks.heightChanged = [this](int height) {
      tradeColumns_ = level1Columns_->Columns();
      tradeUsableHeight_ = height;
      tradeRows_ = height / kTradeColumnRowHeight;
      // The last page, which keeps following the deliveries.
      FillTradeDetails(ticks_, -1);
    };
    hooks.wheel = [this](bool forward) { ScrollTradeDetails(forward); };
    level1Columns_ = std::make_unique<trade_lists::TradeDetailColumns>(kOwner, kTradeColumnRowHeight, std::move(hooks));
  }
  level1Columns_->Attach(dynamic_cast<DuiLib::CContainerUI*>(FindPanelControl(L"headerContainer")),
                         dynamic_cast<CHorizontalLayoutExUI*>(FindPanelControl(L"listContainer")));
  AttachLevel2Lists();
  PrepareTransactionScrollBar();
  for (const wchar_t* name : {L"level1_tickListContainer", L"level2_tickListContainer"}) {
    if (DuiLib::CControlUI* container = FindPanelControl(name)) {
      container->OnSize.Add(this, [this](void*) { return OnTickListContainerSized(); });
    }
  }
}

void SingleStockPanel::PrepareTransactionScrollBar() {
  const wchar_t* name = quoteLevel_.IsLevel2() ? L"level2_scrollbar_for_files_list" : L"level1_scrollbar_for_files_list";
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(FindPanelControl(name));
  if (!bar || !m_pManager) return;
  bar->SetVirtualWnd(GetBaseName().GetData());
  // The level-1 bar hangs from no parent: its name alone routes its notifications.
  bar->SetManager(m_pManager, quoteLevel_.IsLevel2() ? FindPanelControl(L"level2_listContainer") : nullptr, false);
  level2Scroll_.lastPosition = kRememberedScrollPosition;
  bar->SetScrollPos(kRememberedScrollPosition, false);
  if (const wchar_t* attrs = m_pManager->GetDefaultAttributeList(L"VScrollBar")) bar->ApplyAttributeList(attrs);
}

void SingleStockPanel::ScrollTradeDetails(bool forward) {
  if (quoteLevel_.IsLevel2()) return;
  const int next = trade_lists::ScrollColumnsFirst(tradeShownFirst_, tradeRows_, tradeColumns_,
                                                   static_cast<int>(ticks_.size()), forward);
  if (next == tradeShownFirst_) return;
  FillTradeDetails(ticks_, next);
}

void SingleStockPanel::PageTradeDetails(bool forward) {
  if (quoteLevel_.IsLevel2()) return;
  FillTradeDetails(ticks_, trade_lists::PageColumnsFirst(tradeShownFirst_, tradeRows_, tradeColumns_,
                                                         static_cast<int>(ticks_.size()), forward));
}

bool SingleStockPanel::OnTickListContainerSized() {
  if (ticks_.empty()) return false;
  FillTickList(ticks_, -1);
  return true;
}
