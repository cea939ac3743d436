/*
 * Shows one side area at a time and keeps the chip painter's enabled state in step with the chip
 * area's visibility. Find supplies the controls and hands the chip area to the painter, so it
 * comes before the show calls. Missing controls are skipped.
 */
#include "UIlib.h"
#include "panels/stock/single/side_tabs.h"

namespace single_stock {

const wchar_t* SideTabs::OptionName(int tab) {
  static const wchar_t* const kOptions[] = {L"details_tab_info", L"details_tab_chip", L"details_tab_holder"};
  // The enum values double as array indexes, so the range test guards the access.
  return tab >= kHandicap && tab <= kHolders ? kOptions[tab] : nullptr;
}

void SideTabs::Find(const std::function<DuiLib::CControlUI*(const std::wstring& name)>& find) {
  handicap_ = find(L"ss_details_info_layout");
  chip_ = find(L"ss_details_chip_layout");
  holders_ = find(L"ss_details_holder_layout");
  bar_ = find(L"switch_bar");
  // Resets the current tab without changing what is visible; a Show call has to follow for that.
  current_ = kHandicap;
  chipPainter_.SetControl(chip_);
}

void SideTabs::ShowBar(bool show) {
  if (bar_) bar_->SetVisible(show);
}

void SideTabs::Show(int tab) {
  if (handicap_) handicap_->SetVisible(tab == kHandicap);
  if (chip_) chip_->SetVisible(tab == kChip);
  if (holders_) holders_->SetVisible(tab == kHolders);
  chipPainter_.SetEnabled(tab == kChip);
  current_ = tab;
}

void SideTabs::ShowHandicapOnly() {
  if (handicap_) handicap_->SetVisible(true);
  if (chip_) chip_->SetVisible(false);
  if (holders_) holders_->SetVisible(false);
  chipPainter_.SetEnabled(false);
}

}  // namespace single_stock
