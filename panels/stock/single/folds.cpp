/*
 * Folds and spreads the sections of a stock panel by switching the visibility of their controls,
 * which are looked up by slot number on each call. Toggle derives the wanted state from the fold
 * button and hands it to Show, which changes the section's parts and then swaps its two buttons.
 */
#include "panels/stock/single/folds.h"

#include <initializer_list>

#include "UIlib.h"
#include "panels/stock/single/quote_slot_table.h"
#include "src/logmgr/fw_log.h"

namespace single_stock {

namespace qs = quote_slot;

namespace {

struct Pair {
  int32_t fold;
  int32_t spread;
};

Pair ButtonsOf(Folds::Section section) {
  switch (section) {
    case Folds::kSingleInfo:
      return {qs::kFoldBtn, qs::kSpreadBtn};
    case Folds::kHandicap:
      return {qs::kHandicapFoldBtn, qs::kHandicapSpreadBtn};
    case Folds::kSimpleAnalysis:
      return {qs::kAnalysisFoldBtn, qs::kAnalysisSpreadBtn};
    case Folds::kAllDetails:
      break;
  }
  return {qs::kAllDetailsFoldBtn, qs::kAllDetailsSpreadBtn};
}

}  // namespace

// With show true the section is spread and its fold button is visible; with false the spread
// button replaces it. If a needed control is missing, it returns before changing anything, so
// parts and buttons stay in step.
void Folds::Show(Section section, bool show) {
  const Pair buttons = ButtonsOf(section);
  DuiLib::CControlUI* fold = slot_(buttons.fold);
  DuiLib::CControlUI* spread = slot_(buttons.spread);
  switch (section) {
    case kSingleInfo: {
      DuiLib::CControlUI* info = slot_(qs::kMarketInfo);
      if (!info || !slot_(qs::kTickList) || !fold || !spread) {
        fw::log::LogError(L"SingleStockPanel::FoldSingleInfo|ctrl is empty");
        return;
      }
      info->SetVisible(show);
      // Only this section's state is also kept in a member; the others live in their buttons'
      // visibility alone.
      singleInfoFolded_ = !show;
      break;
    }
    case kHandicap: {
      DuiLib::CControlUI* buy = slot_(qs::kHandicapBuy);
      DuiLib::CControlUI* sell = slot_(qs::kHandicapSell);
      DuiLib::CControlUI* info = slot_(qs::kHandicapInfo);
      if (!fold || !spread || !buy || !sell || !info) return;
      for (DuiLib::CControlUI* part : {buy, sell, info}) part->SetVisible(show);
      break;
    }
    case kSimpleAnalysis:
    case kAllDetails: {
      const int32_t role = section == kSimpleAnalysis ? int32_t{qs::kStockWatchingTab} : int32_t{qs::kTickListContainer};
      DuiLib::CControlUI* part = slot_(role);
      if (!fold || !spread || !part) return;
      part->SetVisible(show);
      break;
    }
  }
  fold->SetVisible(show);
  spread->SetVisible(!show);
}

void Folds::Toggle(Section section) {
  const Pair buttons = ButtonsOf(section);
  DuiLib::CControlUI* fold = slot_(buttons.fold);
  // A visible fold button means the section is spread, so Show gets false: the parts and the fold
  // button hide, the spread button appears, and the next call reverses it.
  if (fold && slot_(buttons.spread)) Show(section, !fold->IsVisible());
}

}  // namespace single_stock
