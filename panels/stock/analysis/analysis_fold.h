// AnalysisFold: the fold of a detail panel's analysis area below the chart. The area
// (`simple_analysis_layout`) shows either all of itself, at the height it had when prepared, or
// only its tab bar (`analysis_tabitem_layout`), whose fixed height is the folded height. The
// switch button (`analysis_panel_switch`) keeps the state in its tag (1 open, 0 folded), the
// area keeps its open height in its own tag; the switch shows the open or folded half of
// panel_switch.png and a tooltip saying what a click does.
//
// The three detail panels share this mechanic and differ only in their tabs, their start state
// and what opening starts (money flow, a news page); those belong to each panel's area.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

class AnalysisFold {
 public:
  // The two halves of the switch image, used as the switch's background.
  static const wchar_t* const kOpenImage;
  static const wchar_t* const kFoldedImage;
  static constexpr const wchar_t* kShowTipKey = L"IDR_TEXT_SHOW_DIBU";
  static constexpr const wchar_t* kHideTipKey = L"IDR_TEXT_HIDE_DIBU";

  // |owner|: the panel's class name, which begins the log lines ("SingleStockPanel").
  explicit AnalysisFold(std::wstring owner) : owner_(std::move(owner)) {}

  // Finds the switch and the area in |root| and the tab layout inside the area; false when one
  // is missing. The switch's tag becomes |switchTag|, the area's tag its fixed height.
  bool Prepare(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, UINT_PTR switchTag);
  bool IsPrepared() const { return switch_ && area_ && tab_; }

  // Folds to the tab bar: only while open unless |force|. False (with the debug line the three
  // panels share) when the tab bar is missing; true otherwise, also when nothing changed.
  bool Fold(bool force = false);
  // Opens to the stored height, with the tooltip for a fold.
  void Open();
  // A tab was clicked: opens when folded, leaving the tooltip as it was. True when it opened.
  bool SwitchOn();
  // True when the tab bar exists; false with the debug line the three panels share.
  bool RequireTabBar() const;

  bool IsOpen() const { return switch_ && switch_->GetTag() == 1; }
  UINT_PTR SwitchTag() const { return switch_ ? switch_->GetTag() : 0; }
  DuiLib::CControlUI* Switch() const { return switch_; }
  DuiLib::CControlUI* Area() const { return area_; }
  DuiLib::CTabLayoutUI* Tab() const { return tab_; }
  // The current page of the tab layout; -1 without one.
  int CurrentPage() const { return tab_ ? tab_->GetCurSel() : -1; }
  // The option named |name| inside the area, or null.
  DuiLib::COptionUI* Option(const wchar_t* name) const;
  // The page |index| of the tab layout as a container, or null.
  DuiLib::CContainerUI* Page(int index) const;

 private:
  DuiLib::CControlUI* TabBar() const;
  void ShowState(bool open, bool tooltip);

  std::wstring owner_;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  DuiLib::CControlUI* switch_ = nullptr;
  DuiLib::CControlUI* area_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
};
