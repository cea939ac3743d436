/*
 * Stores a sector's identity in its cell and reads it back later. FillSectorCell puts the code in
 * the user data and the market in the tag; SectorCellAt takes a cell without user data as
 * unfilled, and HandleSectorCellNotify hands both values to |open|. Cells are numbered from 1,
 * legend labels from 0.
 */
#include "panels/market/tools/sector/sector_cells.h"

#include <cstdio>
#include <utility>

#include "base/text/encoding.h"
#include "panels/market/tools/sector/color_schemes.h"

namespace sector_tools {

// |pattern| needs exactly one int conversion, and the finished name must fit 63 characters.
std::wstring NumberedName(const wchar_t* pattern, int n) {
  wchar_t name[64];
  std::swprintf(name, 64, pattern, n);
  return name;
}

void FillSectorCell(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* cell, const std::wstring& name,
                    const std::wstring& value, const std::string& code, const void* owner,
                    std::function<bool(void*)> notify) {
  if (!manager || !cell) return;
  DuiLib::CControlUI* name_label = manager->FindSubControlByName(cell, L"name");
  DuiLib::CControlUI* value_label = manager->FindSubControlByName(cell, L"value");
  // Checked before anything is written, so a cell lacking a label gets no code and no delegate
  // either.
  if (!name_label || !value_label) return;
  name_label->SetText(name.c_str());
  value_label->SetText(value.c_str());
  cell->SetUserData(AnsiToWide(code).c_str());
  cell->SetTag(kSectorMarket);
  cell->OnNotify.Add(owner, std::move(notify));
}

void SetSectorCellColour(DuiLib::CControlUI* cell, DWORD colour) {
  if (!cell) return;
  wchar_t text[16];
  // The attributes take the colour as text: 0xFFF4F636 becomes "#FFF4F636".
  std::swprintf(text, 16, L"#%08X", static_cast<unsigned>(colour));
  cell->SetBkColor(colour);
  cell->SetAttribute(L"selectedbkcolor", text);
  cell->SetAttribute(L"hoveredbkcolor", text);
}

void FillHeatLegend(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root) {
  if (!manager) return;
  int n = 0;
  for (const auto& [label, colour] : BlockTrendHotValColorScheme::GetLegend()) {
    // The number advances even when a label is missing, so later entries keep their own labels.
    DuiLib::CControlUI* control = manager->FindSubControlByName(root, NumberedName(L"limit%d_label", n++).c_str());
    if (!control) continue;
    control->SetText(label.c_str());
    control->SetBkColor(colour);
  }
}

DuiLib::CControlUI* SectorCellAt(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, POINT point,
                                 const wchar_t* pattern, size_t count) {
  if (!manager) return nullptr;
  for (int n = 1; n <= kSectorCells && static_cast<size_t>(n) <= count; ++n) {
    DuiLib::CControlUI* cell = manager->FindSubControlByName(root, NumberedName(pattern, n).c_str());
    if (!cell || cell->GetUserData().IsEmpty()) continue;
    const RECT rc = cell->GetPos();
    // PtInRect leaves out the right and bottom edges, so a point on the border of two adjoining
    // cells belongs to one only.
    if (::PtInRect(&rc, point)) return cell;
  }
  return nullptr;
}

bool HandleSectorCellNotify(void* param, const std::function<void(int16_t, const std::string&)>& open) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  DuiLib::CControlUI* cell = msg->pSender;
  if (msg->sType == DUI_MSGTYPE_DBCLICK) {
    // |open| must not be empty: calling an empty function throws.
    open(static_cast<int16_t>(cell->GetTag()), WideToAnsi(cell->GetUserData().GetData()));
  } else if (msg->sType == DUI_MSGTYPE_MOUSEENTER) {
    cell->SetBorderColor(0xFFF4F636);
    cell->SetBorderSize(RECT{1, 1, 1, 1});
  } else if (msg->sType == DUI_MSGTYPE_MOUSELEAVE) {
    // The border colour stays set; zero widths are enough to hide it.
    cell->SetBorderSize(RECT{0, 0, 0, 0});
  }
  return true;
}

}  // namespace sector_tools
