// Puts the grid controls into the toolkit's control factory under their class names, so
// layouts can name them (element GridCtrl -> CGridCtrlUI). The shell's UI start calls it beside
// RegisterCommonControls; tests call it too. Calling it again is harmless.
// Thread safety: UI thread only.
#pragma once

void RegisterGridControls();
