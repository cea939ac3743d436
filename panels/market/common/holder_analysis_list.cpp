/*
 * Fills a list that shows one holder's stake per row. BuildHolderAnalysisList makes each row from
 * the layout, has FillHolderAnalysisRow write it and then adds it; ShowHolderFollowed switches an
 * existing row between followed and not followed. The name, status, cost, rate and profit cells
 * get both a shown text and a stored value for sorting, so a shortened or dashed text does not
 * decide the order.
 */
#include "panels/market/common/holder_analysis_list.h"

#include <string>

#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/holding_status.h"
#include "panels/market/common/row_cells.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/list_controls_ui.h"

namespace market_common {

namespace {

constexpr DWORD kGrey = 0xFFE6E6E6;
constexpr DWORD kLossColour = 0xFF0FBA0F;
constexpr DWORD kProfitColour = 0xFFEA2827;
constexpr DWORD kFlatColour = 0xFFBCBFC4;
constexpr int32_t kExited = kHoldingSoldOut;

using Cells = RowCells;

void SetLabel(DuiLib::CLabelUI* label, const std::wstring& text, DWORD colour) { SetCellText(label, text, colour); }

}  // namespace

void FillHolderAnalysisRow(DuiLib::CListUI* list, CListContainerElementExUI* row,
                           const data_web_signal::CirHolderHoldStatsItem& holding) {
  if (!row) return;
  const Cells cells(row);
  // The row is not in the list yet, so its number is the count plus one: with 4 rows present it
  // shows 5. Filling after the add would show 6.
  if (DuiLib::CLabelUI* index = cells.Label(L"index"))
    SetLabel(index, std::to_wstring((list ? list->GetCount() : 0) + 1), kGrey);

  if (DuiLib::CLabelUI* name = cells.Label(L"sm_name")) {
    if (holding.bullFlag == 1) {
      if (DuiLib::CControlUI* mark = cells.Find(L"label_nsm")) mark->SetVisible(true);
    }
    SetLabel(name, holding.holderName, holding.attentionId == kNotFollowed ? kFundNameColour : kFollowedNameColour);
    name->SetToolTip(holding.holderName.c_str());
    name->SetTag(static_cast<UINT_PTR>(holding.holderType));
    cells.StoreText(name, holding.holderName);
  }

  const HoldingStatusLook* look = LookOfHoldingStatus(holding.holdingStatus);
  if (DuiLib::CLabelUI* orient = cells.Label(L"holder_orient")) {
    // A status outside the table shows nothing and still sorts by its number.
    if (look) {
      SetLabel(orient, look->text, look->colour);
    } else {
      SetLabel(orient, L"", kGrey);
    }
    cells.Store(orient, MakeIntVariant(holding.holdingStatus));
  }

  if (DuiLib::CLabelUI* cost = cells.Label(L"holder_cost")) {
    if (holding.holdingStatus == kExited) {
      // An exited holding shows no cost; the stored 0 still gives the dashed cell a number to sort
      // by.
      SetLabel(cost, L"---", kGrey);
      cells.Store(cost, MakeFloatVariant(static_cast<FLOAT>(0)));
    } else {
      SetLabel(cost, FormatFixedWithUnit(holding.holdingCosts), kGrey);
      cells.Store(cost, MakeFloatVariant(static_cast<FLOAT>(holding.holdingCosts)));
    }
  }

  if (DuiLib::CLabelUI* rate = cells.Label(L"holder_rate")) {
    SetLabel(rate, FormatFixedWithUnit(holding.recordHoldPct) + L"%", kGrey);
    cells.Store(rate, MakeFloatVariant(static_cast<FLOAT>(holding.recordHoldPct)));
  }

  if (DuiLib::CLabelUI* profit = cells.Label(L"float_yk")) {
    // Zero and NaN satisfy neither comparison and take the flat colour; -3.5 shows as -3.50% in
    // green, a gain in red.
    const double v = holding.floatingProfitLoss;
    SetLabel(profit, FormatFixedWithUnit(v) + L"%", v < 0 ? kLossColour : (v > 0 ? kProfitColour : kFlatColour));
    cells.Store(profit, MakeFloatVariant(static_cast<FLOAT>(v)));
  }

  DuiLib::CControlUI* follow = cells.Find(L"btn_add_anlysis_like");
  DuiLib::CControlUI* unfollow = cells.Find(L"btn_del_anlysis_like");
  // One button is visible at a time, and each carries its own id in its tag: the holder's for
  // follow, the attention id for unfollow.
  if (follow && unfollow) {
    const bool followed = holding.attentionId != kNotFollowed;
    follow->SetTag(static_cast<UINT_PTR>(holding.holderId));
    follow->SetVisible(!followed);
    unfollow->SetTag(static_cast<UINT_PTR>(holding.attentionId));
    unfollow->SetVisible(followed);
  }
}

// Changes only the look and the unfollow tag; the follow button keeps the holder id that the fill
// gave it.
void ShowHolderFollowed(CListContainerElementExUI* row, int32_t attention_id) {
  if (!row) return;
  const Cells cells(row);
  const bool followed = attention_id != kNotFollowed;
  if (DuiLib::CLabelUI* name = cells.Label(L"sm_name")) name->SetTextColor(followed ? kFollowedNameColour : kFundNameColour);
  if (DuiLib::CControlUI* follow = cells.Find(L"btn_add_anlysis_like")) follow->SetVisible(!followed);
  if (DuiLib::CControlUI* unfollow = cells.Find(L"btn_del_anlysis_like")) {
    unfollow->SetVisible(followed);
    // Going through uint32_t keeps a negative id from being sign-extended in a 64-bit tag: -1
    // becomes 0xFFFFFFFF.
    unfollow->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(attention_id)));
  }
}

// Appends to the rows already there, and their numbering goes on from the current count.
void BuildHolderAnalysisList(DuiLib::CListUI* list, const std::vector<data_web_signal::CirHolderHoldStatsItem>& holdings) {
  if (!list) return;
  for (const data_web_signal::CirHolderHoldStatsItem& holding : holdings) {
    DuiLib::CDialogBuilder builder;
    auto* row = dynamic_cast<CListContainerElementExUI*>(
        builder.Create(kHolderRowLayout, nullptr, nullptr, list->GetManager(), nullptr));
    // The cast also gives null when the layout's root is of another type. Such a row is left out,
    // and as the count does not grow, the numbering has no gap.
    if (!row) {
      fw::log::LogError(L"BuildHolderAnalysisList | the row layout did not build: %s", std::wstring(kHolderRowLayout));
      continue;
    }
    FillHolderAnalysisRow(list, row, holding);
    row->SetTag(static_cast<UINT_PTR>(holding.holderId));
    list->Add(row);
  }
  if (list->GetCount() > 0) list->SelectItem(0, false);
}

}  // namespace market_common
