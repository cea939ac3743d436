/*
 * Translates between panel codes, chart periods and option names through two tables indexed by
 * panel code, and opens the drop-down menu that offers further entries under an option. A menu
 * pick arrives as an item event, PickedMenuIndex turns it into an entry position, and the caller's
 * callback receives that position.
 */
#include "panels/stock/detail_host/detail_period_options.h"

#include <cinttypes>
#include <cstdio>

#include "shell/cc_control_menu.h"

namespace detail_period {

namespace {

// The index is the panel code: code 3 gives period 1, and code 8 gives period 7. No code maps to
// period 6.
constexpr int kChartPeriodOfPanelCode[] = {100, 101, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
constexpr const wchar_t* kOptionOfPanelCode[] = {L"timeline", L"moretimeline", L"klineday", L"kline1",
                                                 L"kline5",   L"kline15",      L"kline30",  L"kline60"};
constexpr int kMenuItemHeight = 26;

}  // namespace

const std::vector<std::wstring>& LongPeriodEntries() {
  static const std::vector<std::wstring> entries = {L"周线", L"月线", L"季线", L"年线"};
  return entries;
}

const std::vector<std::wstring>& MultiChartEntries() {
  static const std::vector<std::wstring> entries = {L"4图", L"6图", L"9图", L"12图"};
  return entries;
}

int ChartPeriodOfCode(int code) {
  if (code < 0 || code >= static_cast<int>(sizeof(kChartPeriodOfPanelCode) / sizeof(int))) return -1;
  return kChartPeriodOfPanelCode[code];
}

const wchar_t* OptionOfChartPeriod(int chartPeriod, int* longIndex) {
  if (longIndex) *longIndex = -1;
  if (chartPeriod == 100) return L"timeline";
  if (chartPeriod == 101) return L"moretimeline";
  // Periods 0 to 5 sit two places later in the name table, after the two timeline options: period
  // 3 reads entry 5, "kline15".
  if (chartPeriod >= 0 && chartPeriod <= 5) return kOptionOfPanelCode[chartPeriod + 2];
  if (chartPeriod >= 7 && chartPeriod <= 10) {
    // Period 8 gives position 1, the second entry of LongPeriodEntries.
    if (longIndex) *longIndex = chartPeriod - 7;
    return L"klineweek";
  }
  return nullptr;
}

const wchar_t* OptionOfCode(int code) {
  if (code >= 0 && code <= 7) return kOptionOfPanelCode[code];
  if (code == kTradeDetails) return L"tradedetails";
  if (code == kStockInfo) return L"stockInfo";
  return nullptr;
}

// The owner's address in hex makes the group name differ between live owners that start from the
// same base name.
std::wstring MakeOptionGroupName(const wchar_t* base, const void* owner) {
  wchar_t buffer[48];
  std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), L"_%" PRIXPTR, reinterpret_cast<uintptr_t>(owner));
  return std::wstring(base ? base : L"") + buffer;
}

bool GroupOptions(const std::vector<DuiLib::COptionUI*>& options, const void* owner) {
  if (options.empty()) return false;
  for (DuiLib::COptionUI* option : options) {
    // All options are checked before one is renamed, so a null entry leaves every group unchanged.
    if (!option) return false;
  }
  const std::wstring group = MakeOptionGroupName(options.front()->GetGroup(), owner);
  for (DuiLib::COptionUI* option : options) option->SetGroup(group.c_str());
  return true;
}

CCControlMenu* OpenOptionMenu(DuiLib::COptionUI* option, const std::vector<std::wstring>& entries, int remembered,
                              std::function<void(int)> onPick, int itemWidth) {
  if (!option || !option->GetManager()) return nullptr;
  DuiLib::CPaintManagerUI* manager = option->GetManager();
  const RECT pos = option->GetPos();
  POINT at{pos.left, pos.bottom};
  ClientToScreen(manager->GetPaintWindow(), &at);
  auto* menu = new CCControlMenu();
  // Taken before Init because the menu may be gone when Init returns; the flag is then the only
  // thing that can still be read.
  std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->OnItemEvent.Add(menu, [onPick](void* param) {
    if (!param) return false;
    const int index = PickedMenuIndex(param);
    if (index >= 0 && onPick) onPick(index);
    return true;
  });
  menu->Init(nullptr, L"menu_layout/menu_kline.xml", at, manager, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  if (!*alive) return nullptr;
  // Drops the items the layout file brought, so the menu shows just the given entries.
  menu->RemoveAllItems();
  std::vector<DuiLib::CMenuElementUI*> items;
  for (size_t i = 0; i < entries.size(); ++i)
    items.push_back(menu->AddItem(entries[i].c_str(), itemWidth, kMenuItemHeight, i));
  menu->ResizeMenu();
  // The remembered entry is marked only while its option is the selected one.
  if (option->IsSelected() && remembered >= 0 && remembered < static_cast<int>(items.size()) && items[remembered])
    items[remembered]->Select(true);
  return menu;
}

// Returns -1 for everything but an item click, since 0 is the first entry.
int PickedMenuIndex(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != L"itemclick") return -1;
  return static_cast<int>(msg->pSender->GetTag());
}

}  // namespace detail_period
