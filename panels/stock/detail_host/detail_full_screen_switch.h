// DetailFullScreenSwitch: the full-screen switch ("ss_clear_switch") of a detail panel, as one
// part each of the three panels owns. Full screen hides the panel's side column and analysis
// area; the state lives in the panel's holder (the detail tab layout), so every panel of the
// layout follows it. A page that needs the whole width (the trade details, F10) suspends the
// switch: the areas and the switch hide, and the holder remembers that a switch is parked;
// showing the chart again resumes it in the holder's state.
//
// The switch's tag holds its state: 0 the areas show, 1 full screen.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"

class SingleDetailPanelBase;

class DetailFullScreenSwitch {
 public:
  // |owner| gives the holder (read at each use: the layout sets it after construction).
  explicit DetailFullScreenSwitch(SingleDetailPanelBase* owner) : owner_(owner) {}

  // Takes the switch and the areas full screen hides; resets the switch to "areas shown" with
  // its tooltip and images. False without a switch. True also means that the panel should take
  // over the holder's state (AppliesHolderState) once its layout is in place.
  bool Init(DuiLib::CButtonUI* button, std::vector<DuiLib::CControlUI*> areas);
  DuiLib::CButtonUI* button() const { return button_; }

  // Flips the switch: areas, tag, tooltip, images and the holder's state. False without a switch.
  bool Toggle();
  // The F7 key and the panel's ToggleFullScreen: Toggle unless the switch is parked.
  void ToggleUnlessSuspended();
  // True when the switch's state disagrees with the holder's (the panel should Toggle).
  bool DisagreesWithHolder() const;
  // Hides the areas and the switch and parks it in the holder.
  void Suspend();
  // Brings a parked switch back in the holder's state; nothing when none is parked.
  void Resume();

 private:
  void SetImages(bool fullScreen);

  SingleDetailPanelBase* owner_;
  DuiLib::CButtonUI* button_ = nullptr;
  std::vector<DuiLib::CControlUI*> areas_;
};
