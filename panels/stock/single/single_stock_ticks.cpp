// The single-stock panel's level-1 tick lists: the latest ticks under the handicap and the
// trade-detail columns, one row per tick; and the scroll handler of the level-2 columns.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/text/number_unit.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "panels/stock/detail_host/tick_rows.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/trade_lists/trade_rows.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;

namespace {

constexpr int kTickRowHeight = 20;
constexpr int kTradeRowHeight = 30;
// Level-2 scroll positions this close to the top count as the top.
constexpr int kLevel2TopSnap = 16;

// The list of a trade-detail column: a horizontal layout whose first child is a list.
DuiLib::CListUI* ColumnList(DuiLib::CContainerUI* columns, int index) {
  DuiLib::CControlUI* column = columns->GetItemAt(index);
  auto* layout = column && column->GetInterface(L"HorizontalLayout") ? dynamic_cast<DuiLib::CContainerUI*>(column) : nullptr;
  if (!layout || layout->GetCount() == 0) return nullptr;
  return dynamic_cast<DuiLib::CListUI*>(layout->GetItemAt(0));
}

}  // namespace

void SingleStockPanel::PushTickData(const TickRecordMap& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  const size_t previousCount = ticks_.size();
  // A push adds the newest ticks behind the ones held: when the map still begins with the
  // first tick held and holds the last one, only the ticks after it are copied. A busy day
  // holds tens of thousands, and the copy of all of them on every push would dominate.
  const auto newer = ticks_.empty() ? ticks.end() : ticks.upper_bound(ticks_.back().iSerial);
  const bool extends = !ticks_.empty() && !ticks.empty() && ticks.begin()->first == ticks_.front().iSerial &&
                       ticks.begin()->second.shtMarket == ticks_.front().shtMarket &&
                       ticks.begin()->second.sCode == ticks_.front().sCode &&
                       ticks.count(ticks_.back().iSerial) != 0 &&
                       ticks.size() - static_cast<size_t>(std::distance(newer, ticks.end())) == ticks_.size();
  if (extends) {
    for (auto it = newer; it != ticks.end(); ++it) ticks_.push_back(it->second);
  } else {
    ticks_.clear();
    ticks_.reserve(ticks.size());
    for (const auto& entry : ticks) ticks_.push_back(entry.second);
  }
  if (ticks_.empty()) {
    if (DuiLib::CControlUI* bar = FindPanelControl(L"level1_scrollbar_for_files_list")) bar->SetVisible(false);
  }
  if (!periodViews_.Container(single_stock::PeriodViews::kTradeDetails) ||
      periodViews_.IsShown(single_stock::PeriodViews::kTradeDetails)) {
    FillTradeDetails(ticks_, tradeFirst_);
    if (quoteLevel_.IsLevel2()) RefreshTradeTickList(previousCount);
  } else {
    FillTickList(ticks_, -1);
  }
}

int SingleStockPanel::TickRows() const {
  auto* list = Slot(quote_slot::kTickList);
  return list ? list->GetHeight() / kTickRowHeight : 0;
}

void SingleStockPanel::FillTickList(const std::vector<structs::TickItem>& ticks, int first) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(Slot(quote_slot::kTickList));
  if (!list) return;
  const int rows = list->GetHeight() / kTickRowHeight;
  const int count = static_cast<int>(ticks.size());
  if (first < 0 || first + rows > count) first = count - rows;
  tickFirst_ = std::max(first, 0);
  const int selected = list->GetCurSel();
  list->RemoveAll();
  for (int i = 0; i < rows && tickFirst_ + i < count; ++i) {
    DuiLib::CControlUI* row = trade_lists::BuildRow(tick_rows::kTickRowXml, m_pManager);
    if (!row) return;
    const structs::TickItem& tick = ticks[static_cast<size_t>(tickFirst_ + i)];
    // Level-2 rows carry the tick's time (hhmmss), which links them to their transactions.
    row->SetUserData(std::to_wstring(quoteLevel_.IsLevel2() ? tick.iTime / 1000 : tick.iSerial).c_str());
    SetListElementTickData(row, tick, 0);
    row->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == L"itemactivate") SelectTradeDetailsOption();
      return true;
    });
    list->Add(row);
    if (i == selected) list->SelectItem(i);
  }
}

void SingleStockPanel::FillTradeDetails(const std::vector<structs::TickItem>& given, int first) {
  if (tradeColumns_ <= 0) return;
  const int count = static_cast<int>(given.size());
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(FindPanelControl(L"level1_scrollbar_for_files_list"));
  if (bar) bar->SetScrollRange(3 * count);
  if (first == -1 && count != static_cast<int>(ticks_.size()) && tradeFirst_ != 0) {
    tradeFirst_ = 0;
    if (bar) bar->SetScrollPos(0);
  }
  // A busy day holds tens of thousands of ticks: the stored ones are not copied onto themselves.
  if (&given != &ticks_) ticks_ = given;
  const std::vector<structs::TickItem>& ticks = ticks_;
  const int rows = tradeUsableHeight_ / kTradeRowHeight;
  if (rows < 1) return;
  tradeRows_ = rows;
  auto* columns = dynamic_cast<DuiLib::CContainerUI*>(FindPanelControl(L"listContainer"));
  if (!columns) return;
  const auto fillColumn = [&](DuiLib::CListUI* list, int from, int to, int spare, bool keepMark) {
    auto* tickList = dynamic_cast<CTickListUI*>(list);
    const int marked = keepMark && tickList ? tickList->GetSelectedIndex() : -1;
    list->RemoveAll();
    for (int i = from, pos = 0; i < to && i < count; ++i, ++pos) {
      DuiLib::CControlUI* row = trade_lists::BuildRow(tick_rows::kTradeRowXml, m_pManager);
      if (!row) return;
      if (keepMark) row->SetFixedHeight(rows - pos < spare ? kTradeRowHeight + 1 : kTradeRowHeight);
      SetListElementTickData(row, ticks[static_cast<size_t>(i)], 0);
      list->Add(row);
      if (pos == marked) {
        if (auto* element = dynamic_cast<CTickListContainerElementUI*>(row)) element->SetState(UISTATE_HOT);
        row->Invalidate();
      }
    }
  };
  if (tradeColumns_ * rows >= count) {
    if (bar) bar->SetVisible(false);
    if (DuiLib::CControlUI* header = FindPanelControl(L"headerContainer")) header->SetAttribute(L"padding", L"0,0,0,0");
    const int full = count / rows;
    const int rest = count % rows;
    int filled = 0;
    for (int g = 0; g < full && g < tradeColumns_; ++g, ++filled) {
      if (DuiLib::CListUI* list = ColumnList(columns, g)) fillColumn(list, g * rows, g * rows + rows, 0, false);
    }
    if (rest > 0 && full < tradeColumns_) {
      if (DuiLib::CListUI* list = ColumnList(columns, full)) fillColumn(list, count - rest, count, 0, false);
      ++filled;
    }
    for (int g = filled; g < columns->GetCount(); ++g) {
      if (DuiLib::CListUI* list = ColumnList(columns, g)) list->RemoveAll();
    }
    // Everything shows; the delivery that no longer fits opens on its last page.
    tradeFirst_ = -1;
    tradeShownFirst_ = 0;
    return;
  }
  if (!bar || bar->GetScrollRange() <= 0) return;
  const int spare = tradeUsableHeight_ % kTradeRowHeight;
  const int page = tradeColumns_ * rows;
  const bool followEnd = first < 0;
  if (first < 0 || first + page > count) first = count - page;
  // A view at the end keeps following the deliveries until it is paged.
  tradeFirst_ = followEnd ? -1 : first;
  tradeShownFirst_ = first;
  if (columns->GetCount() != tradeColumns_ + 1) return;
  for (int l = 0; l < tradeColumns_; ++l) {
    if (DuiLib::CListUI* list = ColumnList(columns, l)) fillColumn(list, first + l * rows, first + (l + 1) * rows, spare, true);
  }
}

void SingleStockPanel::SetListElementTickData(DuiLib::CControlUI* row, const structs::TickItem& tick, int) {
  if (!tick_rows::FillRow(m_pManager, row, tick, decimals_, referencePrice_)) {
    fw::log::LogError(L"[SingleStockPanel]市场[%d]代码[%s]SetListElementTickData 价格为空， 价格为[%f], 时间[%d]！！！",
                      GetStockSetcode(), GetStockCode().c_str(), tick.dPrice, static_cast<int>(tick.shtMinute));
  }
}

void SingleStockPanel::OnStockPanelScroll(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!msg.pSender || msg.pSender->GetName() != L"level2_scrollbar_for_files_list") return;
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(msg.pSender);
  if (!bar || level2Scroll_.transactions == 0) return;
  Level2ScrollState& s = level2Scroll_;
  int p = bar->GetScrollPos();
  const int r = bar->GetScrollRange();
  if (p == s.lastPosition) return;
  if (p > s.lastPosition && p == r && s.firstIndex == 0) return;
  if (p < s.lastPosition && p == 0 && s.firstIndex == s.referenceIndex) return;
  if (p <= kLevel2TopSnap) p = 0;
  s.lastPosition = p;
  s.firstIndex = static_cast<int>(static_cast<float>(p) * s.scale + s.offset);
  if (redrawTransactionColumns_) redrawTransactionColumns_(s.firstIndex, static_cast<int>(bar->GetTag()));
}
