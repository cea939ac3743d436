/*
 * Keeps three things in step: the visibility of the panel's areas, the button's tag and look, and
 * the holder's full-screen flag. Toggle is the one place that changes them together, and Resume
 * goes through it too. Init must supply the button first; without one, Toggle and Suspend do
 * nothing.
 */
#include "panels/stock/detail_host/detail_full_screen_switch.h"

#include <utility>

#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "platform/respack/string_bundle.h"

namespace {

constexpr const wchar_t* kTooltipOn = L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_ON";
constexpr const wchar_t* kTooltipOff = L"IDR_TEXT_DETAIL_PANE_FULL_SCREEN_SWITCH_TOOLTIP_OFF";

}  // namespace

bool DetailFullScreenSwitch::Init(DuiLib::CButtonUI* button, std::vector<DuiLib::CControlUI*> areas) {
  button_ = button;
  areas_ = std::move(areas);
  if (!button_) return false;
  button_->SetTag(0);
  button_->SetToolTip(StringBundle::GetText(kTooltipOn).c_str());
  SetImages(false);
  return true;
}

// The image table holds a normal and a hot image per state: entries 0 and 1 while the areas show,
// 2 and 3 in full screen. The pushed look reuses the hot image.
void DetailFullScreenSwitch::SetImages(bool fullScreen) {
  const int first = fullScreen ? 2 : 0;
  button_->SetNormalImage(kSingleDetailSwitchImages[first]);
  button_->SetHotImage(kSingleDetailSwitchImages[first + 1]);
  button_->SetPushedImage(kSingleDetailSwitchImages[first + 1]);
}

bool DetailFullScreenSwitch::Toggle() {
  if (!button_) return false;
  const bool toFullScreen = button_->GetTag() == 0;
  for (DuiLib::CControlUI* area : areas_) {
    if (area) area->SetVisible(!toFullScreen);
  }
  button_->SetTag(toFullScreen ? 1 : 0);
  button_->SetToolTip(StringBundle::GetText(toFullScreen ? kTooltipOff : kTooltipOn).c_str());
  SetImages(toFullScreen);
  if (owner_->GetHolder()) owner_->GetHolder()->SetFullScreen(toFullScreen);
  return true;
}

void DetailFullScreenSwitch::ToggleUnlessSuspended() {
  if (owner_->GetHolder() && !owner_->GetHolder()->IsFullScreenSwitchSuspended()) Toggle();
}

bool DetailFullScreenSwitch::DisagreesWithHolder() const {
  return button_ && owner_->GetHolder() && (button_->GetTag() != 0) != owner_->GetHolder()->IsFullScreen();
}

// Leaves the tag and the holder's full-screen flag alone, so Resume can still read which state to
// restore.
void DetailFullScreenSwitch::Suspend() {
  if (!button_) return;
  for (DuiLib::CControlUI* area : areas_) {
    if (area) area->SetVisible(false);
  }
  button_->SetVisible(false);
  if (owner_->GetHolder()) owner_->GetHolder()->SetFullScreenSwitchSuspended(true);
}

void DetailFullScreenSwitch::Resume() {
  single_detail_interface::ISingleDetailHolder* holder = owner_->GetHolder();
  if (!holder || !holder->IsFullScreenSwitchSuspended()) return;
  if (button_) {
    button_->SetVisible(true);
    // The opposite of the remembered state: the toggle brings areas, images and holder back.
    button_->SetTag(holder->IsFullScreen() ? 0 : 1);
    // Toggle is called directly because ToggleUnlessSuspended would refuse while the holder's
    // suspended flag is still set.
    Toggle();
  }
  holder->SetFullScreenSwitchSuspended(false);
}
