// Layout names from a folder of layout files. A file is named after its layout: the stem is the
// layout name through EncodeNameForPath, followed by ".xml". Sub-folders whose names end in
// ".xml" are searched as well; names starting with "." are skipped.
// Stateless; any thread.
#pragma once

#include <string>
#include <vector>

namespace multi_screen {

// The file a layout called |name| lives in under |folder| (which ends in a separator); empty
// when the name cannot be encoded.
std::wstring LayoutFilePath(const std::wstring& folder, const std::wstring& name);

// Appends the layout names of |folder| (ending in a separator) to |names|, in name order so
// that every listing of one folder reads the same. A stem that does not decode ends the
// listing of its folder; the names found before it stay.
void ListLayoutFolder(const std::wstring& folder, std::vector<std::wstring>* names);

}  // namespace multi_screen
