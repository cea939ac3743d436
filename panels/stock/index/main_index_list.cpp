/*
 * Keeps a sortable table of the main indexes: one row per table entry, showing name, change rate
 * and latest price. Attach finds the controls and must come before BuildMainIndexList, which
 * creates the rows; quotes then rewrite the labels, and a double-click or Enter on a row opens
 * that index. The label text is itself the sort key, so the order follows what is displayed, and
 * the list is sorted again after a batch of quotes. Rows move when sorted, so they are identified
 * by the code and setcode stored on them, never by position.
 */
#include "panels/stock/index/main_index_list.h"

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <memory>

#include "shell/page_tag_handler.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/index/main_index_table.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

constexpr const wchar_t* kMainIndexItemXml = L"panel_layout/mainIndexStockListItem.xml";
// The detail view keeps the chart period it shows.
constexpr int kMainIndexKeepPeriod = 18;
// The market-status value of a market that is not open.
constexpr int32_t kMainIndexClosed = 2;
// A price at or below this counts as absent, which covers zero and negative values as well as tiny
// remainders.
constexpr double kMainIndexTiny = 1e-5;
// 000001 keeps its last figures while its market is closed.
constexpr const char* kShanghaiComposite = "000001";

// The loop stops at the first difference or at the end of the shorter text. The last comparison
// then holds only if both ended together, so "name" does not match "name_header".
bool SameTextNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

// The text colour of |value| against |reference|: red above, green below, grey equal.
const wchar_t* MainIndexPriceColor(double value, double reference) {
  if (value > reference) return L"#ea2827";
  if (value < reference) return L"#0fba0f";
  return L"#BCBFC4";
}

std::wstring MainIndexFixed(const wchar_t* format, double value) {
  wchar_t buffer[64];
  // swprintf returns a negative number when the text and its terminator do not fit in 64
  // characters; the result is then an empty string.
  const int n = std::swprintf(buffer, 64, format, value);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

// Gives null for a null row, a row that is not a container, or a name it does not hold, so callers
// test the label and nothing else.
DuiLib::CControlUI* MainIndexLabel(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = row ? static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container")) : nullptr;
  return box ? box->FindSubControl(name) : nullptr;
}

// Turns the shown rate into a whole number for comparing: "1.25%" becomes 125 and "-0.50%" becomes
// -50.
int RateHundredths(DuiLib::CControlUI* label) {
  // The trailing "%" ends the number; "---" reads as 0.
  return static_cast<int>(std::wcstod(label->GetText().GetData(), nullptr) * 100);
}

// Text without a number reads as 0, so rows with no price come first in ascending order and last
// in descending order, below any positive price.
float LatestValue(DuiLib::CControlUI* label) {
  return static_cast<float>(std::wcstod(label->GetText().GetData(), nullptr));
}

// Adapts the list's callback form to the typed comparison: a and b are row pointers, and type is
// the value Sort passed through SortItems.
int CALLBACK CompareMainIndexRows(UINT_PTR a, UINT_PTR b, UINT_PTR type) {
  return MainIndexList::CompareMainIndexItems(reinterpret_cast<DuiLib::CControlUI*>(a),
                                              reinterpret_cast<DuiLib::CControlUI*>(b), static_cast<int>(type));
}

// -1, 0 or 1 as |first| orders before, equal to or after |second| in ascending order.
template <class T>
int AscendingOrder(T first, T second) {
  return first < second ? -1 : (second < first ? 1 : 0);
}

}  // namespace

// With no root or manager all four pointers become null, as does list_ if the control found is not
// a list. The other methods test for this, so a layout without the list is harmless and a missing
// arrow is just skipped.
void MainIndexList::Attach(DuiLib::CContainerUI* root, DuiLib::CControlUI* panel) {
  panel_ = panel;
  DuiLib::CPaintManagerUI* manager = root ? root->GetManager() : nullptr;
  auto find = [&](const wchar_t* name) { return manager ? manager->FindSubControlByName(root, name) : nullptr; };
  list_ = dynamic_cast<DuiLib::CListUI*>(find(L"main_index_list"));
  sortName_ = find(L"sort_name");
  sortUpdown_ = find(L"sort_updown");
  sortNewprice_ = find(L"sort_newprice");
}

std::wstring MainIndexList::NameOf(const std::string& code) const {
  auto it = names_.find(code);
  return it == names_.end() ? std::wstring() : it->second;
}

void MainIndexList::BuildMainIndexList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!list_) return;
  // Starts afresh, so a repeated call does not double the rows. The names are all loaded before
  // the first row is made, as the row loop reads them.
  list_->RemoveAll();
  names_.clear();
  for (const MainIndexEntry& entry : kMainIndexes)
    names_[entry.code] = DuiLib::CResourceManager::GetInstance().GetText(entry.nameKey).GetData();
  for (const MainIndexEntry& entry : kMainIndexes) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kMainIndexItemXml, nullptr, nullptr, list_->GetManager(), nullptr);
    if (!row) {
      fw::log::LogError(L"[IndexStockPanel] BuildMainIndexList: the row layout did not build");
      // Rows added so far stay, but the sort and the arrow below are skipped.
      return;
    }
    // Added first: the row's labels are found through the window the list is in.
    list_->Add(row);
    if (DuiLib::CControlUI* name = MainIndexLabel(row, L"indexName")) name->SetText(names_[entry.code].c_str());
    for (const wchar_t* figure : {L"upDownRate", L"newPrice"}) {
      if (DuiLib::CControlUI* label = MainIndexLabel(row, figure)) {
        label->SetText(kNoValue);
        label->SetAttribute(L"textcolor", kNoValueColor);
      }
    }
    // These two values are the row's identity: PushMainIndexHQ matches quotes by the code, and
    // OnItemActive opens the index from the code and the tag.
    row->SetUserData(AnsiToWide(entry.code).c_str());
    row->SetTag(static_cast<UINT_PTR>(entry.setcode));
  }
  // No row has a figure yet, so all rates compare as 0. What this sets up is the state shown to
  // the user: a down arrow on the rate column, with the flag false so that the first click on that
  // header turns it to ascending.
  Sort(kRateDown);
  rateFlag_ = false;
  SetSortArrow(sortUpdown_, false);
}

int MainIndexList::CompareMainIndexItems(DuiLib::CControlUI* a, DuiLib::CControlUI* b, int type) {
  DuiLib::CControlUI* nameA = MainIndexLabel(a, L"indexName");
  DuiLib::CControlUI* rateA = MainIndexLabel(a, L"upDownRate");
  DuiLib::CControlUI* priceA = MainIndexLabel(a, L"newPrice");
  DuiLib::CControlUI* nameB = MainIndexLabel(b, L"indexName");
  DuiLib::CControlUI* rateB = MainIndexLabel(b, L"upDownRate");
  DuiLib::CControlUI* priceB = MainIndexLabel(b, L"newPrice");
  // A row lacking any of the three labels compares equal to every other, whichever column is
  // sorted.
  if (!nameA || !rateA || !priceA || !nameB || !rateB || !priceB) return 0;
  int ascending = 0;
  switch (type) {
    case kNameDown:
    case kNameUp: {
      // Compares by character code, not by the language's dictionary order. The result is reduced
      // to -1, 0 or 1, the same form the numeric columns give.
      const int c = std::wcscmp(nameA->GetText().GetData(), nameB->GetText().GetData());
      ascending = c < 0 ? -1 : (c > 0 ? 1 : 0);
      break;
    }
    case kRateDown:
    case kRateUp: ascending = AscendingOrder(RateHundredths(rateA), RateHundredths(rateB)); break;
    case kPriceDown:
    case kPriceUp: ascending = AscendingOrder(LatestValue(priceA), LatestValue(priceB)); break;
    default: return 0;
  }
  const bool descending = type == kNameDown || type == kRateDown || type == kPriceDown;
  // Descending order is the ascending result negated. For kRateDown with "1.25%" against "0.50%",
  // 125 against 50 gives 1, which becomes -1, so the higher rate comes first.
  return descending ? -ascending : ascending;
}

void MainIndexList::Sort(int type) {
  if (list_) list_->SortItems(&CompareMainIndexRows, static_cast<UINT_PTR>(type));
}

// Shows one arrow and clears the others, so a single column is marked as sorted. A null arrow
// hides all three.
void MainIndexList::SetSortArrow(DuiLib::CControlUI* arrow, bool ascending) {
  for (DuiLib::CControlUI* each : {sortName_, sortUpdown_, sortNewprice_}) {
    if (!each) continue;
    if (each == arrow) {
      each->SetBkImage(ascending ? kArrowUp : kArrowDown);
      each->SetVisible(true);
    } else {
      each->SetBkImage(L"");
      each->SetVisible(false);
    }
  }
}

void MainIndexList::PushMainIndexHQ(const std::vector<data_center::structs::HStockHq>& quotes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (quotes.empty() || !list_) return;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Goes through the rows, not the quotes: a row without a quote in this batch keeps its figures,
  // and a quote for an index not in the list is ignored. If a code comes twice, the first one
  // counts.
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const std::string code = WideToAnsi(row->GetUserData().GetData());
    const data_center::structs::HStockHq* quote = nullptr;
    for (const data_center::structs::HStockHq& each : quotes) {
      if (each.sCode == code) {
        quote = &each;
        break;
      }
    }
    if (!quote || !names_.count(code)) continue;
    int32_t status = 0;
    store->GetMarketStatus(quote->shtMarket, quote->sCode, status);
    // A quote without a usable price or previous close is treated like a closed market, whatever
    // status the store gave.
    if (quote->dNowPrice <= kMainIndexTiny || quote->dPreClose <= kMainIndexTiny) status = kMainIndexClosed;
    DuiLib::CControlUI* rate = MainIndexLabel(row, L"upDownRate");
    DuiLib::CControlUI* price = MainIndexLabel(row, L"newPrice");
    // For 000001 the code goes on below and writes the quote's own figures even when the status is
    // closed.
    if (code != kShanghaiComposite && status == kMainIndexClosed) {
      for (DuiLib::CControlUI* label : {rate, price}) {
        if (!label) continue;
        label->SetText(kNoValue);
        label->SetAttribute(L"textcolor", kNoValueColor);
      }
      continue;
    }
    if (rate) {
      std::wstring text = MainIndexFixed(L"%.2f", quote->dChangePercent) + L"%";
      // A small fall such as -0.004 rounds to "-0.00", so the sign is dropped from the text.
      if (text == L"-0.00%") text = L"0.00%";
      rate->SetText(text.c_str());
      rate->SetAttribute(L"textcolor", MainIndexPriceColor(quote->dChangePercent, 0));
    }
    if (price) {
      price->SetText(MainIndexFixed(L"%0.2f", quote->dNowPrice).c_str());
      // The price is coloured against the previous close, whereas the rate above is coloured
      // against zero.
      price->SetAttribute(L"textcolor", MainIndexPriceColor(quote->dNowPrice, quote->dPreClose));
    }
  }
  // New label text means new sort keys, so the order last chosen by the user is applied again.
  Sort(sortType_);
}

bool MainIndexList::OnMainIndexHeaderClick(const DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!msg.pSender) return false;
  const std::wstring sender = msg.pSender->GetName().GetData();
  const wchar_t* name = sender.c_str();
  // Each column has its own flag, true while its last click sorted ascending. From the built state
  // a first click on the rate header finds false, sorts by kRateUp and sets true; the second finds
  // true and sorts by kRateDown. Other columns' flags are left alone, so a column resumes its own
  // alternation when clicked again.
  bool* flag = nullptr;
  DuiLib::CControlUI* arrow = nullptr;
  int descending = 0;
  int ascending = 0;
  if (SameTextNoCase(name, L"name_header")) {
    flag = &nameFlag_, arrow = sortName_, descending = kNameDown, ascending = kNameUp;
  } else if (SameTextNoCase(name, L"updown_header")) {
    flag = &rateFlag_, arrow = sortUpdown_, descending = kRateDown, ascending = kRateUp;
  } else if (SameTextNoCase(name, L"newprice_header")) {
    flag = &priceFlag_, arrow = sortNewprice_, descending = kPriceDown, ascending = kPriceUp;
  } else {
    return false;
  }
  sortType_ = *flag ? descending : ascending;
  Sort(sortType_);
  // The flag still has its old value here, and its negation is the direction just sorted; flipping
  // it earlier would turn the arrow the wrong way.
  SetSortArrow(arrow, !*flag);
  *flag = !*flag;
  return true;
}

bool MainIndexList::OnItemActive(const DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // False means the event did not come from a row of this list. From here on the result is true
  // even if nothing can be opened.
  if (!list_ || !msg.pSender || list_->GetItemIndex(msg.pSender) < 0) return false;
  const std::wstring code = msg.pSender->GetUserData().GetData();
  const auto setcode = static_cast<int16_t>(msg.pSender->GetTag());
  const std::string narrow = WideToAnsi(code);
  if (!names_.count(narrow)) return true;
  std::vector<StockCodeItem> list;
  // The list for paging follows the table order, not the sorted order on screen, and index is the
  // clicked row's place in it. Sorting by price therefore does not change which index comes next.
  for (const MainIndexEntry& entry : kMainIndexes)
    list.push_back(StockCodeItem{static_cast<uint16_t>(entry.setcode), AnsiToWide(entry.code)});
  const int index = GetStockIndexInList(setcode, narrow, list);
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(index, list, &command);
  DuiLib::CPaintManagerUI* manager = panel_ ? panel_->GetManager() : nullptr;
  global::IPageTagHandler* handler = manager ? duilib_base::GetMainPanelHandler(manager->GetPaintWindow()) : nullptr;
  if (!handler) return true;
  // The handler takes ownership of the command and returns an id for it. This must come before
  // ShowIndexStock, which is given that id.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"[IndexStockPanel] OnItemActive UpdateShowSingleDetailEnterInfo[%d]...", id);
  handler->ShowIndexStock(setcode, code, names_[narrow], id, 0, kMainIndexKeepPeriod, global::ZBConfigs{});
  fw::log::LogInfo(L"[IndexStockPanel] OnItemActive ShowIndexStock[%d]...", id);
  return true;
}
