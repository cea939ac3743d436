// The toolkit's resources at UI start: the resource module (the resource pack), the zipped skin
// with its index, the program's control classes, and the text and URL bundles. An installation
// may override either bundle with "string_bundle.xml" / "url_bundle.xml" in its root; an
// override replaces the skin's bundle of that kind as a whole.
// Thread safety: UI thread only.
#pragma once

#include <string>

// Loads the skin, registers the control classes and loads both bundles. False (with an ERROR
// line) when the skin's index lacks a bundle id: then no bundle is loaded at all.
// `install_root` ends with a separator.
bool DuilibResourceInit(const std::wstring& install_root);

// The resource pack's skin and index; the control classes, also without a skin.
void LoadSkin();

// Every control class the program's layouts name that exists today.
void RegisterControlClasses();

// One bundle: the override file in `install_root` when it exists (read as UTF-8, a BOM
// dropped; nothing when it cannot be read), else the skin entry `skin_id`.
void LoadBundle(const std::wstring& install_root, const wchar_t* override_name,
                const wchar_t* skin_id);

// Empties the text table and forgets the skin (the end of the UI).
void ReleaseDuilibResources();
