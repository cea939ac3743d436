/*
 * Builds the rows of tick lists from cached layout templates and writes one tick's time, price and
 * volume into them. BuildRow makes the row and FillRow finds its labels by name, skipping those
 * the layout lacks. The templates are shared by all callers.
 */
#include "panels/stock/detail_host/tick_rows.h"

#include <cstdio>
#include <cwchar>

#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"

namespace tick_rows {

namespace {

constexpr const wchar_t* kUpColour = L"#FFEA2827";
constexpr const wchar_t* kDownColour = L"#FF0FBA0F";
constexpr const wchar_t* kEvenColour = L"#FFBCBFC4";

void SetLabelColour(DuiLib::CControlUI* control, const wchar_t* colour) {
  auto* label = dynamic_cast<DuiLib::CLabelUI*>(control);
  // Skips the "#" and reads the rest as hexadecimal, so "#FFEA2827" becomes 0xFFEA2827. A control
  // that is null or not a label is left alone.
  if (label) label->SetTextColor(static_cast<DWORD>(std::wcstoul(colour + 1, nullptr, 16)));
}

}  // namespace

DuiLib::CControlUI* BuildRow(const wchar_t* xml, DuiLib::CPaintManagerUI* manager) {
  struct Template {
    DuiLib::CDialogBuilder builder;
    bool loaded = false;
  };
  static Template tickRows, tradeRows;
  // Compares addresses, not text: callers must pass the header's constants, and any other pointer
  // is taken for the trade row.
  Template& t = xml == kTickRowXml ? tickRows : tradeRows;
  if (t.loaded) return t.builder.Create(nullptr, manager, nullptr);
  DuiLib::CControlUI* row = t.builder.Create(xml, nullptr, nullptr, manager, nullptr);
  // A failed load isn't remembered, so the next call reads the file again.
  t.loaded = row != nullptr;
  return row;
}

bool FillRow(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* row, const data_center::structs::TickItem& tick,
             int decimals, double referencePrice) {
  if (!row || !manager) return true;
  DuiLib::CControlUI* time = manager->FindSubControlByName(row, L"tickTime");
  DuiLib::CControlUI* price = manager->FindSubControlByName(row, L"tickPrice");
  DuiLib::CControlUI* volume = manager->FindSubControlByName(row, L"tickAccount");
  if (time) time->SetText(FormatMinSec(tick.shtMinute).c_str());
  bool printed = true;
  if (price) {
    wchar_t format[16];
    // Builds the price format at run time: with 2 decimals it is "%5.2f", which prints 1.5 as "
    // 1.50", padded to five characters.
    std::swprintf(format, 16, L"%s%d.%df", L"%", 5, decimals);
    wchar_t text[64];
    std::swprintf(text, 64, format, tick.dPrice);
    price->SetText(text);
    SetLabelColour(price, tick.dPrice > referencePrice   ? kUpColour
                          : tick.dPrice < referencePrice ? kDownColour
                                                         : kEvenColour);
    printed = text[0] != L'\0';
  }
  if (volume) {
    // Flag 0 is even and 1 is up; every other value takes the down colour.
    SetLabelColour(volume, tick.shtFlag == 0 ? kEvenColour : tick.shtFlag == 1 ? kUpColour : kDownColour);
    volume->SetText(tick.lVolume < 0 ? L"---" : FormatInt64WithUnit(tick.lVolume).c_str());
  }
  return printed;
}

}  // namespace tick_rows
