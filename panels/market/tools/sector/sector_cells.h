// What the sector trend and sector index pages share about their sector cells (a
// CContainerOptionUI each, with the labels "name" and "value"): filling one, colouring its three
// backgrounds, the heat legend beside them, finding the cell under the mouse and the cells'
// notify delegate (a double click opens the sector, the mouse switches a highlight border).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UIlib.h"

namespace sector_tools {

constexpr int16_t kSectorMarket = 8;
constexpr int kSectorCells = 20;

std::wstring NumberedName(const wchar_t* pattern, int n);

// Name and value (when both labels exist: |value| may be empty), code as user data and the
// sector market as tag, and |notify| as the cell's delegate under |owner|: refilling a cell
// keeps one delegate.
void FillSectorCell(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* cell, const std::wstring& name,
                    const std::wstring& value, const std::string& code, const void* owner,
                    std::function<bool(void*)> notify);
// The background, selected and hovered colours.
void SetSectorCellColour(DuiLib::CControlUI* cell, DWORD colour);
// The heat legend on the labels "limit0_label", "limit1_label", ... below |root|, in the
// legend's order.
void FillHeatLegend(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root);
// The first of the cells |pattern| 1 to min(count, 20) below |root| that holds a code and
// contains |point| (left and top inclusive); null when none.
DuiLib::CControlUI* SectorCellAt(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, POINT point,
                                 const wchar_t* pattern, size_t count);
// The cells' delegate: false without a notice or sender. |open| gets (market, code).
bool HandleSectorCellNotify(void* param, const std::function<void(int16_t, const std::string&)>& open);

}  // namespace sector_tools
