// The rows of the trade lists as the level-2 window and the single-stock panel show them: a
// tick row (time on the first row of a minute, a rule above later minutes, the price against
// the reference, the volume, the side mark) and a transaction row (time on the first row of a
// second, the sequence number on the others, the volume in hands with its hundredths in the
// small font). Rows are built from small layout files and filled by their named children.
//
// Side codes stay as each record gives them: ticks 1 buy, -1 sell, 0 neither; transactions 1
// sell, 2 buy, anything else neutral.
//
// Thread safety: UI thread only (rows are controls).
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"
#include "data_center/structs/level2_records.h"
#include "data_center/structs/tick_records.h"

namespace trade_lists {

constexpr const wchar_t* kTickRowXml = L"panel_layout\\TickDataItem.xml";
constexpr const wchar_t* kTransRowXml = L"panel_layout\\TransDataItem.xml";
// The two lists of the handicap: a row is 20 pixels; the spare pixels go to the last rows.
constexpr int kListRowHeight = 20;

constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF0FBA0F;
constexpr DWORD kBlue = 0xFF2C7EFF;
constexpr DWORD kHighlight = 0xFF373A40;
constexpr const wchar_t* kGold = L"#fdbe41";

// What a row is drawn against: the stock's price decimals and its previous close.
struct RowLook {
  int decimals = 2;
  double reference = 0;
};

// The price in a field of 5 with the stock's decimals.
std::wstring PriceText(double price, int decimals);
// Red above the reference, green below, blue equal.
DWORD PriceColour(double price, double reference);
// |shares| in hands of 100 in font 2 and |colour|; the hundredths, when there are any, after
// them in font 7. 64-bit throughout: a large order prints whole.
std::wstring HandsMarkup(int64_t shares, const wchar_t* colour);
// The transaction time as the link compares it: hhmmss from the low 32 bits.
inline int32_t TransTime(const data_center::structs::TransDataItem& t) { return static_cast<int32_t>(t.lTime); }
// The tick time as the link compares it: the service gives HHMMSSmmm.
inline int32_t TickTime(const data_center::structs::TickItem& t) { return t.iTime / 1000; }

// A row built from |xml| with |manager|; the markup is read once per file.
DuiLib::CControlUI* BuildRow(const wchar_t* xml, DuiLib::CPaintManagerUI* manager);
// The child of |row| named |name| (the row itself included), also before the row is added.
DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name);
// Sets a label's text colour; nothing for a control that is not a label.
void SetTextColour(DuiLib::CControlUI* control, DWORD colour);

// One tick row. |firstShown| and a row tag of 1 (a new minute) show the time; a later minute
// shows the row's "line" control, the rule between minutes.
void FillTickRow(DuiLib::CControlUI* row, const data_center::structs::TickItem& tick, bool firstShown,
                 const RowLook& look);
// One transaction row; the first shown row and rows tagged 1 (a new second) show the time,
// the others the sequence number + 1 aligned right.
void FillTransRow(DuiLib::CControlUI* row, const data_center::structs::TransDataItem& trans, bool firstShown,
                  const RowLook& look);

}  // namespace trade_lists
