/*
 * Folds and unfolds the area by changing its fixed height, with the state kept in control tags
 * rather than in members. Prepare has to succeed first, as it finds the controls and records the
 * height to return to. Fold, Open and SwitchOn then move between the two heights and finish in
 * ShowState, which keeps the switch's tag and image in step.
 */
#include "panels/stock/analysis/analysis_fold.h"

#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

const wchar_t* const AnalysisFold::kOpenImage = L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'";
const wchar_t* const AnalysisFold::kFoldedImage = L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'";

bool AnalysisFold::Prepare(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, UINT_PTR switchTag) {
  manager_ = manager;
  switch_ = manager && root ? manager->FindSubControlByName(root, L"analysis_panel_switch") : nullptr;
  area_ = manager && root ? manager->FindSubControlByName(root, L"simple_analysis_layout") : nullptr;
  tab_ = area_ ? dynamic_cast<DuiLib::CTabLayoutUI*>(manager->FindSubControlByName(area_, L"simple_analysis_tab"))
               : nullptr;
  if (!IsPrepared()) return false;
  switch_->SetTag(switchTag);
  // Prepare has to run while the area has its full height: run on a folded area, it would record
  // the tab bar's height as the open one.
  area_->SetTag(static_cast<UINT_PTR>(area_->GetFixedHeight()));
  return true;
}

DuiLib::CControlUI* AnalysisFold::TabBar() const {
  // area_ is only ever found through a manager, so a non-null area_ also means that manager_ is
  // set.
  return area_ ? manager_->FindSubControlByName(area_, L"analysis_tabitem_layout") : nullptr;
}

bool AnalysisFold::RequireTabBar() const {
  if (TabBar()) return true;
  fw::log::LogDebug(L"[%s] OnAnalysisPanelSwitchClicked，开关按钮没找到？", owner_.c_str());
  return false;
}

DuiLib::COptionUI* AnalysisFold::Option(const wchar_t* name) const {
  return area_ ? dynamic_cast<DuiLib::COptionUI*>(manager_->FindSubControlByName(area_, name)) : nullptr;
}

DuiLib::CContainerUI* AnalysisFold::Page(int index) const {
  return tab_ ? dynamic_cast<DuiLib::CContainerUI*>(tab_->GetItemAt(index)) : nullptr;
}

void AnalysisFold::ShowState(bool open, bool tooltip) {
  switch_->SetTag(open ? 1 : 0);
  if (auto* button = dynamic_cast<DuiLib::CButtonUI*>(switch_)) {
    button->SetBkImage(open ? kOpenImage : kFoldedImage);
  }
  if (tooltip) switch_->SetToolTip(StringBundle::GetText(open ? kHideTipKey : kShowTipKey).c_str());
}

bool AnalysisFold::Fold(bool force) {
  if (!IsPrepared()) return false;
  if (!RequireTabBar()) return false;
  DuiLib::CControlUI* bar = TabBar();
  // Any tag but 1 counts as not open and leaves the height alone. With force the tag is ignored,
  // which folds an area still at full height whose switch was prepared with tag 0.
  if (!force && switch_->GetTag() != 1) return true;
  area_->SetFixedHeight(bar->GetFixedHeight());
  ShowState(false, true);
  return true;
}

void AnalysisFold::Open() {
  if (!IsPrepared()) return;
  area_->SetFixedHeight(static_cast<int>(area_->GetTag()));
  ShowState(true, true);
}

bool AnalysisFold::SwitchOn() {
  // Only tag 0 opens, so a tab click on an open area returns false and leaves its height as it is.
  if (!IsPrepared() || switch_->GetTag() != 0) return false;
  area_->SetFixedHeight(static_cast<int>(area_->GetTag()));
  ShowState(true, false);
  fw::log::LogDebug(L"[%s] SwitchOnAnalysisPanel 点击分析面板tab按钮 将个股分析面板打开", owner_.c_str());
  return true;
}
