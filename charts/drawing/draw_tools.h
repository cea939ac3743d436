// The drawing tools: ids 1-60 with the name written to drawing files and the toolbar button that
// picks them, and the table of creators through which the store makes an object of a tool. The
// drawing classes register their creators at start-up; a tool without one creates nothing.
//
// Thread safety: the creator table is set at start-up and read on the UI thread.
#pragma once

#include <memory>
#include <string>

class CDrawBase;

inline constexpr int kDrawToolCount = 60;
inline constexpr int kToolTextId = 54;           // "ot9_text": one more record, the text
inline constexpr int kToolFreePolylineId = 59;   // "ot9_polygonal": ends with a right click

// The name key of ids 1-60; empty for any other id.
std::wstring GetToolName(int id);
// The id of a name key (any case); 0 for a name not in the table.
int GetToolId(const std::wstring& name);
// The toolbar button of an id ("tb3_zxd"); empty for tools without a button.
std::wstring GetToolButton(int id);

using DrawObjectCreator = std::unique_ptr<CDrawBase> (*)();
// Sets (or with null clears) the creator of tool `id`; ids outside 1-60 are ignored.
void SetDrawObjectCreator(int id, DrawObjectCreator creator);
// A new object of tool `id`, or null when the tool has no creator.
std::unique_ptr<CDrawBase> NewDrawObject(int id);
