// Puts the program's own controls into the toolkit's control factory under their class names,
// so layouts can name them (element TextEx -> CTextExUI). The shell's UI start calls it before
// the first layout is built; tests call it too. Calling it again is harmless.
// Thread safety: UI thread only.
#pragma once

void RegisterCommonControls();
