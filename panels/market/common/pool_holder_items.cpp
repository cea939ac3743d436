/*
 * Turns the figures kept per holder into numbered rows for one pool, and writes such a row into
 * the controls of a list item. PoolHolderRows chooses the holders and settles missing figures as
 * 0; FillHolderItem later shows those volumes through HolderVolumeText and fits the name to its
 * label.
 */
#include "panels/market/common/pool_holder_items.h"

#include <cstdlib>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "panels/market/common/sm_season_file.h"

namespace market_common {

namespace {

constexpr int kDefaultFontHeight = 16;

const char* PoolFigure(int pool) {
  switch (pool) {
    case 0:
      return "holdNum";
    case 1:
      return "addNum";
    case 2:
      return "newNum";
    default:
      return nullptr;
  }
}

// A file figure is a whole number of shares; one beyond 64 bits is no volume at all.
int64_t Shares(double value) {
  // The test is written as a negation so that NaN fails it too. The bounds lie just inside the
  // 64-bit range, beyond which the cast would be undefined.
  if (!(value > -9.2e18 && value < 9.2e18)) return 0;
  return static_cast<int64_t>(value);
}

}  // namespace

std::vector<PoolHolderRow> PoolHolderRows(const std::map<std::string, PoolHolderFigures>& holders, int pool) {
  std::vector<PoolHolderRow> rows;
  const char* figure = PoolFigure(pool);
  if (!figure) return rows;
  for (const auto& [name, figures] : holders) {
    // A holder belongs to the pool only if it has the pool's own figure. Numbers are taken from
    // the rows added so far, so skipped holders leave no gaps.
    if (SmHolderFigure(figures, figure) == kSmFigureMissing) continue;
    PoolHolderRow row;
    row.number = static_cast<int>(rows.size()) + 1;
    row.name = name;
    const double hold = SmHolderFigure(figures, "holdNum");
    // Pool 2 shows the new holding as its change, pools 0 and 1 the added one.
    const double change = SmHolderFigure(figures, pool == 2 ? "newNum" : "addNum");
    row.hold = hold == kSmFigureMissing ? 0 : Shares(hold);
    row.change = change == kSmFigureMissing ? 0 : Shares(change);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::wstring HolderVolumeText(int64_t shares) {
  // Zero covers a missing figure as well, and a negative change also shows as dashes.
  if (shares <= 0) return L"---";
  return FormatNumberWithUnit(shares) + L"股";
}

void FitNameLabel(DuiLib::CLabelUI& label, DuiLib::CPaintManagerUI* manager) {
  int font_height = kDefaultFontHeight;
  // The font's size can be negative, as Windows font heights often are, hence the absolute value.
  if (label.GetFont() >= 0 && manager) {
    if (DuiLib::TFontInfo* info = manager->GetFontInfo(label.GetFont())) font_height = std::abs(info->iSize);
  }
  const RECT padding = label.GetTextPadding();
  const int room = label.GetFixedWidth() - padding.left - padding.right;
  const int length = static_cast<int>(label.GetText().GetLength());
  UINT style = label.GetTextStyle();
  // Each character is taken to be as wide as the font is high, which suits Chinese text and
  // overestimates Latin. At height 16 with room for 100 pixels, six characters (96) stay on one
  // line and seven (112) wrap.
  if (length * font_height > room) {
    // The single-line flag has to go, since text drawn with it does not break into lines.
    style = (style & ~static_cast<UINT>(DT_SINGLELINE)) | DT_WORDBREAK | DT_EDITCONTROL;
  } else {
    style = (style & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE;
  }
  label.SetTextStyle(style);
}

void FillHolderItem(DuiLib::CContainerUI& item, DuiLib::CPaintManagerUI* manager, const PoolHolderRow& row) {
  if (!manager) return;
  auto find = [&](const wchar_t* name) { return manager->FindSubControlByName(&item, name); };
  if (DuiLib::CControlUI* index = find(L"index")) index->SetText(std::to_wstring(row.number).c_str());
  if (auto* name = dynamic_cast<DuiLib::CLabelUI*>(find(L"name"))) {
    const std::wstring text = AnsiToWide(row.name);
    name->SetText(text.c_str());
    name->SetToolTip(text.c_str());
    // Comes after SetText, because the fit is measured on the text the label holds.
    FitNameLabel(*name, manager);
  }
  if (DuiLib::CControlUI* change = find(L"addvolume")) change->SetText(HolderVolumeText(row.change).c_str());
  if (DuiLib::CControlUI* hold = find(L"volume")) hold->SetText(HolderVolumeText(row.hold).c_str());
}

}  // namespace market_common
