/*
 * Builds and fills the list rows of the stock pools. Both append functions go through one template
 * that keeps a record per reply item, asks the caller's maker for a row, fills it and only then
 * adds it to the list. Filling starts with the cells the pools share and goes on to the columns of
 * the pool's own layout, writing text, colour and a sort value together. A cell the layout lacks
 * is skipped, so one filler tolerates differing layouts. The industry combo and the later switch
 * of follow buttons work on controls that already exist.
 */
#include "panels/market/private_equity/pool/pool_rows.h"

#include <algorithm>
#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/private_equity/common/trade_rows.h"
#include "panels/market/private_equity/pool/pool_records.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_services.h"

namespace private_equity {
namespace {

using market_common::RowCells;
using market_common::SetCellText;
using Record = data_web_signal::CirHolderPeriodStatsItem;

constexpr DWORD kGrey = 0xFFE6E6E6;
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF0FBA0F;
constexpr DWORD kFlat = 0xFFBCBFC4;
constexpr DWORD kTrapped = 0xFF31ED24;
constexpr DWORD kNameColour = 0xFFF4F636;
constexpr DWORD kWatchedColour = 0xFF02E2F4;

// Exactly zero takes the flat colour, and so does NaN, since both comparisons fail for it.
DWORD SignColour(double v) { return v > 0 ? kRise : (v < 0 ? kFall : kFlat); }
std::wstring PercentText(double v) { return FormatFixedWithUnit(v) + L"%"; }
// Sort values are narrowed to single precision while the cell text is formatted from the double,
// so figures that differ only beyond about seven digits sort as equal.
VARIANT Float(double v) { return MakeFloatVariant(static_cast<FLOAT>(v)); }

// Text and sort value are set separately: the text may be shortened with a unit or carry a percent
// sign, while sorting needs the raw number in |value|.
void Put(const RowCells& cells, const wchar_t* name, const std::wstring& text, DWORD colour, const VARIANT& value) {
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  SetCellText(label, text, colour);
  cells.Store(label, value);
}

// A text cell whose colour the layout gives, sorted by its text.
void PutText(const RowCells& cells, const wchar_t* name, const std::wstring& text) {
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  label->SetText(text.c_str());
  cells.StoreText(label, text);
}

// The fund-name link: text and tooltip, the holder type as tag; sorted under its frame's place.
void PutFund(const RowCells& cells, const wchar_t* name, const std::wstring& fund, int32_t holder_type) {
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  label->SetText(fund.c_str());
  label->SetToolTip(fund.c_str());
  // Going through uint32_t keeps a negative type from being sign-extended into a 64-bit tag;
  // casting the tag back to int32_t restores it.
  label->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(holder_type)));
  if (DuiLib::CControlUI* frame = cells.Find(L"hlayout_smname")) {
    cells.StoreText(frame, fund);
  } else {
    // A layout without the frame keeps the sort text on the label itself.
    cells.StoreText(label, fund);
  }
}

// The cells every pool shares: number, security, follow buttons and the live quote.
void FillCommon(DuiLib::CListUI* list, CListContainerElementExUI* row, int32_t stock_id, int32_t holder_id,
                int32_t attention_id, size_t index) {
  const RowCells cells(row);
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(stock_id);
  data_center::structs::MarketCodeInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, info);
  const std::wstring code = AnsiToWide(info.sCode);
  const std::wstring name = AnsiToWide(info.sName);
  IGridWatchList* watch = GetGridWatchList();
  // Without a watch-list service, or when the lookup gave no code, the stock counts as not watched
  // and keeps the normal name colour.
  const bool watched = watch && !info.sCode.empty() && watch->IsInZxg(stock.market, code, -1);

  // The number is the list's count plus one, so the row must not be in the list yet: with 4 rows
  // present it shows 5. A null list gives 1.
  if (DuiLib::CLabelUI* number = cells.Label(L"index"))
    SetCellText(number, std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);
  // The tag can run ahead of the shown number. If the second of three records gets no row in an
  // empty list, the third has tag 2 but shows number 2 instead of 3.
  row->SetTag(static_cast<UINT_PTR>(index));
  const DWORD name_colour = watched ? kWatchedColour : kNameColour;
  if (DuiLib::CLabelUI* label = cells.Label(L"code")) {
    SetCellText(label, code, name_colour);
    cells.StoreText(label, code);
  }
  if (DuiLib::CLabelUI* label = cells.Label(L"name")) {
    SetCellText(label, name, name_colour);
    cells.StoreText(label, name);
  }
  row->SetUserData(std::to_wstring(stock_id).c_str());

  DuiLib::CControlUI* follow = cells.Find(L"btn_listitem_add_attention");
  DuiLib::CControlUI* unfollow = cells.Find(L"btn_listitem_del_attention");
  // The buttons are set as a pair, so exactly one of them is visible; a layout with only one of
  // them is left untouched.
  if (follow && unfollow) {
    follow->SetUserData(std::to_wstring(stock_id).c_str());
    follow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(holder_id)));
    follow->SetVisible(attention_id == kNotFollowed);
    unfollow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
    unfollow->SetVisible(attention_id != kNotFollowed);
  }
  FillQuoteColumns(row);
}

// Shared loop of both pool replies: |fill| writes the row from the original item, while
// |record_of| gives the record that is kept. The two are separate because a bidding item has
// figures its converted record does not carry.
template <typename Item, typename Fill>
PoolRowsBuilt Append(DuiLib::CListUI* list, const PoolRowMaker& make, const std::vector<Item>& items, Fill fill,
                     Record (*record_of)(const Item&)) {
  PoolRowsBuilt built;
  PeRows industries_of_rows;
  built.records.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // Stored before the row is attempted, so that records[i] belongs to items[i] even when no row
    // comes back. Moving this below the null check would shift the later indexes away from the row
    // tags.
    built.records.push_back(record_of(items[i]));
    CListContainerElementExUI* row = make ? make() : nullptr;
    if (!row) continue;
    // Filling comes before Add because the row number is taken from the list's current count.
    fill(row, items[i], i);
    // Only records that got a row count here, so the combo offers no industry that has no row
    // behind it.
    industries_of_rows.push_back(built.records.back());
    if (list) list->Add(row);
  }
  built.industries = PoolIndustries(industries_of_rows);
  return built;
}

// Identity conversion, for replies whose items already are records.
Record Same(const Record& r) { return r; }

}  // namespace

// Only kLocked has its own branch; any other kind gets the building pool's columns. Bidding rows
// are filled from their own item type by FillBiddingRow.
void FillPoolRow(DuiLib::CListUI* list, CListContainerElementExUI* row, PoolKind kind, const Record& r, size_t index) {
  if (!row) return;
  FillCommon(list, row, r.stockId, r.holderId, r.attentionId, index);
  const RowCells cells(row);
  if (kind == PoolKind::kLocked) {
    PutFund(cells, L"zdbtnsmmc", r.trappedBullHolderName, r.holderType);
    Put(cells, L"cgcb", FormatFixedWithUnit(r.holdingCost), kGrey, Float(r.holdingCost));
    Put(cells, L"btbl", PercentText(r.trappedRatio), kTrapped, Float(r.trappedRatio));
    Put(cells, L"plryk", PercentText(r.declareProfitRatio), SignColour(r.declareProfitRatio),
        Float(r.declareProfitRatio));
    Put(cells, L"plhqjzf", PercentText(r.declareRangeProfitRatio), SignColour(r.declareRangeProfitRatio),
        Float(r.declareRangeProfitRatio));
    // This date arrives as text and is sorted as text, unlike the other pools' date, which is a
    // yyyymmdd integer.
    if (DuiLib::CLabelUI* label = cells.Label(L"plrq")) {
      SetCellText(label, r.declareDate, kGrey);
      cells.StoreText(label, r.declareDate);
    }
    Put(cells, L"cgl", FormatFixedWithUnit(r.holdVolume), kGrey, MakeIntVariant(r.holdVolume));
    Put(cells, L"nsmgs", FormatFixedWithUnit(r.holdChangeCount), kGrey, MakeIntVariant(r.holdChangeCount));
    Put(cells, L"nsmcgl", FormatFixedWithUnit(r.bullHoldVolume), kGrey, MakeIntVariant(r.bullHoldVolume));
    PutText(cells, L"sshy", r.blockName);
    return;
  }
  Put(cells, L"nxmgs", FormatFixedWithUnit(r.holdChangeCount), kGrey, MakeIntVariant(r.holdChangeCount));
  Put(cells, L"cglbd", FormatFixedWithUnit(r.holdingQuantityChange), kGrey, MakeIntVariant(r.holdingQuantityChange));
  // Formatted here with two fixed decimals instead of through PercentText, so 3.456 shows as
  // "3.46%". The colour is the rise colour whatever the sign.
  wchar_t ratio[48];
  std::swprintf(ratio, sizeof ratio / sizeof ratio[0], L"%.2f%%", r.increaseRatioToCirculating);
  Put(cells, L"zczltpb", ratio, kRise, Float(r.increaseRatioToCirculating));
  Put(cells, L"zcje", FormatFixedWithUnit(r.increasedAmount), kGrey, Float(r.increasedAmount));
  Put(cells, L"float_yk", PercentText(r.floatProfitRatio), SignColour(r.floatProfitRatio), Float(r.floatProfitRatio));
  PutFund(cells, L"zdnsmname", r.maxBullHolderName, r.holderType);
  PutText(cells, L"sshy", r.blockName);
  // Sorting by the integer keeps date order, as 20251231 is less than 20260101.
  Put(cells, L"zxplsj", PoolDateText(r.declareDateInt), kGrey, MakeIntVariant(r.declareDateInt));
}

// Reads the item directly and not its PoolRecordOf record, which leaves out the attention id,
// holder type, floating profit and declaration date needed here.
void FillBiddingRow(DuiLib::CListUI* list, CListContainerElementExUI* row,
                    const data_web_signal::CirHolderRobberyItem& item, size_t index) {
  if (!row) return;
  FillCommon(list, row, item.stockId, item.holderId, item.attentionId, index);
  const RowCells cells(row);
  Put(cells, L"nsmgs", FormatFixedWithUnit(item.holdChangeCount), kGrey, MakeIntVariant(item.holdChangeCount));
  Put(cells, L"nsmcgl", FormatFixedWithUnit(item.holdVolume), kGrey, MakeIntVariant(item.holdVolume));
  Put(cells, L"nsmjsqbd", FormatFixedWithUnit(item.changeVolume), kGrey, MakeIntVariant(item.changeVolume));
  PutFund(cells, L"zdnsmname", item.maxHolderName, item.holderType);
  Put(cells, L"float_yk", PercentText(item.floatProfitRatio), SignColour(item.floatProfitRatio),
      Float(item.floatProfitRatio));
  PutText(cells, L"sshy", item.blockName);
  Put(cells, L"zxplsj", PoolDateText(item.declareDateInt), kGrey, MakeIntVariant(item.declareDateInt));
}

// Changes nothing unless both buttons exist. After an unfollow the hidden button's tag holds
// kNotFollowed, so no old attention id stays behind on it.
void ShowPoolFollowButtons(CListContainerElementExUI* row, int32_t attention_id) {
  if (!row) return;
  const RowCells cells(row);
  DuiLib::CControlUI* follow = cells.Find(L"btn_listitem_add_attention");
  DuiLib::CControlUI* unfollow = cells.Find(L"btn_listitem_del_attention");
  if (!follow || !unfollow) return;
  follow->SetVisible(attention_id == kNotFollowed);
  unfollow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
  unfollow->SetVisible(attention_id != kNotFollowed);
}

// The extern declaration in the header gives this external linkage; a const at namespace scope
// would otherwise be local to this source.
const wchar_t kAllIndustries[] = L"全部";

void FillIndustryCombo(DuiLib::CComboUI* combo, const std::vector<std::wstring>& industries) {
  if (!combo) return;
  combo->RemoveAll();
  for (const std::wstring& name : industries) {
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetText(name.c_str());
    item->SetFixedHeight(35);
    combo->Add(item);
  }
  auto* all = new DuiLib::CListLabelElementUI;
  all->SetText(kAllIndustries);
  all->SetFixedHeight(35);
  // Inserted at the front after the others are in, so industries A and B give "全部", A, B. An empty
  // list still leaves this one item to select.
  combo->AddAt(all, 0);
  // Selecting comes last, so a handler it triggers sees the combo complete.
  combo->SelectItem(0);
}

PoolRowsBuilt AppendPoolRows(DuiLib::CListUI* list, PoolKind kind, const PoolRowMaker& make,
                             const std::vector<Record>& records) {
  // The lambda captures |list| and |kind| by value and is used only during this call.
  return Append(
      list, make, records,
      [list, kind](CListContainerElementExUI* row, const Record& r, size_t i) { FillPoolRow(list, row, kind, r, i); },
      &Same);
}

PoolRowsBuilt AppendBiddingRows(DuiLib::CListUI* list, const PoolRowMaker& make,
                                const std::vector<data_web_signal::CirHolderRobberyItem>& items) {
  return Append(
      list, make, items,
      [list](CListContainerElementExUI* row, const data_web_signal::CirHolderRobberyItem& item, size_t i) {
        // The converted record goes only into the returned records; the cells come from |item|.
        FillBiddingRow(list, row, item, i);
      },
      &PoolRecordOf);
}

}  // namespace private_equity
