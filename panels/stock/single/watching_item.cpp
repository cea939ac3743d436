/*
 * Draws one event into a row's labels and builds the text that later identifies its stock. Labels
 * are looked up by name below the row through its paint manager, so the row has to be attached
 * before it is filled. The event's kind selects how many numbers go into its own format string,
 * and the event's colour applies to the labels, except the name of a watch-list stock.
 */
#include "panels/stock/single/watching_item.h"

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace structs = data_center::structs;

namespace {

// The name of a stock held in the watch-list.
constexpr DWORD kListedNameColour = 0xFF02E2F4;

// Both ends of a range belong to it.
bool InRanges(int16_t kind, std::initializer_list<std::pair<int16_t, int16_t>> ranges) {
  for (const auto& r : ranges) {
    if (kind >= r.first && kind <= r.second) return true;
  }
  return false;
}

void SetLabel(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text, DWORD colour) {
  DuiLib::CPaintManagerUI* manager = row->GetManager();
  // The cast also turns a control of another type into null, which is skipped like a missing one.
  auto* label = manager ? dynamic_cast<DuiLib::CLabelUI*>(manager->FindSubControlByName(row, name)) : nullptr;
  if (!label) return;
  label->SetText(text.c_str());
  label->SetTextColor(colour);
}

}  // namespace

std::wstring WatchingValueText(const structs::TickItem& event) {
  const int16_t kind = event.shtFlag;
  // The format comes with the event's kind; the formatter takes each argument by its type, so
  // a format that does not match its values cannot read past them.
  if (InRanges(kind, {{10300, 10301}, {11100, 11102}, {11600, 11800}, {11900, 11901}, {12000, 12007}})) {
    // A volume of 12300 is passed as 123.0; the scaling is done in double, so fractions survive.
    return Utf8ToWide(platform::FormatA(event.sFormat.c_str(), event.dPrice, static_cast<double>(event.lVolume) * 0.01));
  }
  if (InRanges(kind, {{10400, 10900}, {11000, 11001}, {12200, 12201}})) {
    return Utf8ToWide(platform::FormatA(event.sFormat.c_str(), event.dPrice));
  }
  return L"---";
}

std::wstring WatchingRowUserData(const structs::TickItem& event) {
  // Market 0 adds a single "0": code 300750 gives "0300750", which still parses back to market 0.
  return std::to_wstring(static_cast<int>(event.shtMarket) * 100) + AnsiToWide(event.sCode);
}

void FillWatchingItem(DuiLib::CControlUI* row, const structs::TickItem& event) {
  if (!row || !row->GetManager()) return;
  const DWORD colour = static_cast<DWORD>(event.iColour);
  SetLabel(row, L"time", FormatMinSec(event.shtMinute), colour);
  data_center::MarketCodeInfo info;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(event.shtMarket, event.sCode, info)) {
    const bool listed = ZxgMgrCenter::GetInstance()->IsInZxg(event.shtMarket, AnsiToWide(event.sCode), -1);
    SetLabel(row, L"name", AnsiToWide(info.sName), listed ? kListedNameColour : colour);
  }
  SetLabel(row, L"type", Utf8ToWide(event.sName), colour);
  SetLabel(row, L"value", WatchingValueText(event), colour);
}
