/*
 * Builds the rows of the trade lists and writes one record into each. BuildRow makes the controls,
 * and the Fill functions find their parts by name through Child, skipping a part that is absent.
 * Whether a row shows its time depends on its tag as well as its place, so the caller sets the tag
 * before filling.
 */
#include "panels/stock/trade_lists/trade_rows.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>

#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"

namespace structs = data_center::structs;

namespace trade_lists {

namespace {

// Search callback: returning the control ends FindControl's walk with it, returning null lets the
// walk go on.
DuiLib::CControlUI* CALLBACK NamedLike(DuiLib::CControlUI* control, LPVOID name) {
  return control->GetName() == static_cast<const wchar_t*>(name) ? control : nullptr;
}

void SetMark(DuiLib::CControlUI* mark, const wchar_t* text, DWORD colour) {
  if (!mark) return;
  mark->SetText(text);
  SetTextColour(mark, colour);
}

}  // namespace

DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name) {
  // A row not yet added to its list is outside the manager's name map: searched by itself.
  return row ? row->FindControl(NamedLike, const_cast<wchar_t*>(name), UIFIND_ALL) : nullptr;
}

std::wstring PriceText(double price, int decimals) {
  wchar_t format[16];
  // The first print makes the format for the second: 2 decimals give %5.2f, so 9.5 becomes 9.50
  // with one leading space. A failed second print gives an empty string.
  std::swprintf(format, 16, L"%ls%d.%df", L"%", 5, decimals);
  wchar_t text[64];
  if (std::swprintf(text, 64, format, price) < 0) return std::wstring();
  return text;
}

DWORD PriceColour(double price, double reference) {
  return price > reference ? kRed : price < reference ? kGreen : kBlue;
}

std::wstring HandsMarkup(int64_t shares, const wchar_t* colour) {
  wchar_t text[128];
  const int64_t hands = shares / 100;
  // 426 shares give 4 and 26, printed as 4 and .26; 405 give .05 through the two-digit padding;
  // 400 print as a plain 4. The remainder takes the sign of |shares|, so it is negated below to
  // keep a second minus sign out.
  const int64_t hundredths = shares % 100;
  if (hundredths != 0) {
    std::swprintf(text, 128, L"<f 2>{c %ls}%" PRId64 L"{/c}</f><f 7>{c %ls}.%02" PRId64 L"{/c}</f>", colour, hands,
                  colour, hundredths < 0 ? -hundredths : hundredths);
  } else {
    std::swprintf(text, 128, L"<f 2>{c %ls}%" PRId64 L"{/c}</f>", colour, hands);
  }
  return text;
}

DuiLib::CControlUI* BuildRow(const wchar_t* xml, DuiLib::CPaintManagerUI* manager) {
  // The markup of each row file is parsed once; every row is built again from what is held.
  static std::map<std::wstring, std::unique_ptr<DuiLib::CDialogBuilder>> builders;
  auto& builder = builders[xml];
  if (builder) return builder->Create(nullptr, manager, nullptr);
  auto fresh = std::make_unique<DuiLib::CDialogBuilder>();
  DuiLib::CControlUI* row = fresh->Create(xml, nullptr, nullptr, manager, nullptr);
  // A builder is kept only after it has produced a row. After a failure the map entry stays null,
  // and the next call reads the file again.
  if (row) builder = std::move(fresh);
  return row;
}

void SetTextColour(DuiLib::CControlUI* control, DWORD colour) {
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(control)) label->SetTextColor(colour);
}

void FillTickRow(DuiLib::CControlUI* row, const structs::TickItem& tick, bool firstShown, const RowLook& look) {
  if (!row) return;
  // Nothing here clears a time or hides the rule again, so a row filled a second time keeps what
  // the first filling showed unless it is overwritten.
  if (firstShown || row->GetTag() == 1) {
    if (DuiLib::CControlUI* time = Child(row, L"tickTime")) time->SetText(FormatMinSec(tick.shtMinute).c_str());
    if (!firstShown) {
      if (DuiLib::CControlUI* line = Child(row, L"line")) line->SetVisible(true);
    }
  }
  if (DuiLib::CControlUI* price = Child(row, L"tickPrice")) {
    price->SetText(PriceText(tick.dPrice, look.decimals).c_str());
    SetTextColour(price, PriceColour(tick.dPrice, look.reference));
  }
  if (DuiLib::CControlUI* volume = Child(row, L"tickAccount")) {
    // A volume of zero or below is shown as dashes.
    const std::wstring shown = tick.lVolume > 0 ? FormatInt64WithUnit(tick.lVolume) : std::wstring(L"---");
    volume->SetText((L"<f 2>{c #fdbe41}" + shown + L"{/c}</f>").c_str());
  }
  DuiLib::CControlUI* mark = Child(row, L"tickIdentify");
  // A flag other than 1, -1 or 0 leaves the mark as the layout has it, whereas FillTransRow shows
  // N for other sides.
  if (tick.shtFlag == 1) SetMark(mark, L"B", kRed);
  else if (tick.shtFlag == -1) SetMark(mark, L"S", kGreen);
  else if (tick.shtFlag == 0) SetMark(mark, L"N", kBlue);
}

void FillTransRow(DuiLib::CControlUI* row, const structs::TransDataItem& trans, bool firstShown, const RowLook& look) {
  if (!row) return;
  if (DuiLib::CControlUI* time = Child(row, L"tickTime")) {
    if (firstShown || row->GetTag() == 1) {
      time->SetText(FormatTimeInt(TransTime(trans)).c_str());
    } else {
      // lSerial + 1 makes serial 0 read as 1.
      time->SetText(std::to_wstring(trans.lSerial + 1).c_str());
      time->SetAttribute(L"align", L"right");
    }
  }
  if (DuiLib::CControlUI* price = Child(row, L"tickPrice")) {
    price->SetText(PriceText(trans.dPrice, look.decimals).c_str());
    SetTextColour(price, PriceColour(trans.dPrice, look.reference));
  }
  if (DuiLib::CControlUI* volume = Child(row, L"tickAccount")) volume->SetText(HandsMarkup(trans.lVolume, kGold).c_str());
  DuiLib::CControlUI* mark = Child(row, L"tickIdentify");
  if (trans.cSide == 1) SetMark(mark, L"S", kGreen);
  else if (trans.cSide == 2) SetMark(mark, L"B", kRed);
  else SetMark(mark, L"N", kBlue);
}

}  // namespace trade_lists
