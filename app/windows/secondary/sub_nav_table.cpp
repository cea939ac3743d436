/*
 * Turns a page type and an index into a navigation item's text and image pair. The constructor
 * fills one map from page type to an ordered item list, and the two lookups only read it. Both use
 * find, so asking about an unlisted type adds no empty entry.
 */
#include "app/windows/secondary/sub_nav_table.h"

#include <string>

#include "platform/respack/string_bundle.h"

namespace {

const wchar_t kSubNavImageDir[] = L"panel_layout\\res\\";

// |icon| names the image pair "navigate_icon_<icon>_normal.png" / "..._hover.png"; an empty
// |textKey| gives an item without text.
navigatetab::NavigateItemInfo SubNavItem(const wchar_t* textKey, const wchar_t* icon) {
  navigatetab::NavigateItemInfo item;
  if (*textKey) item.title = StringBundle::GetText(textKey).c_str();
  // The icon zixuan gives panel_layout\res\navigate_icon_zixuan_normal.png here.
  item.normalImage = (std::wstring(kSubNavImageDir) + L"navigate_icon_" + icon + L"_normal.png").c_str();
  item.selectedImage = (std::wstring(kSubNavImageDir) + L"navigate_icon_" + icon + L"_hover.png").c_str();
  return item;
}

}  // namespace

SubNavTable::SubNavTable() {
  items_[2] = {SubNavItem(L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUAN", L"zixuan")};
  items_[3] = {SubNavItem(L"IDR_TEXT_BIZ_MARKET_ITEM_HANGQING", L"huangqing"),
               SubNavItem(L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUN", L"zixun"),
               SubNavItem(L"IDR_TEXT_BIZ_MARKET_ITEM_XUANGU", L"selectstock")};
  for (uint16_t type : {4, 5, 6, 7, 8, 9, 10, 14, 41, 42, 43, 44}) items_[type] = {SubNavItem(L"", L"huangqing")};
}

bool SubNavTable::GetItem(uint16_t type, int index, navigatetab::NavigateItemInfo& info) const {
  auto it = items_.find(type);
  // The sign test keeps a negative index away from the size_t cast below. Type 3 has three items,
  // so index 3 fails. On false |info| keeps the caller's content.
  if (it == items_.end() || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  info = it->second[static_cast<size_t>(index)];
  return true;
}

int SubNavTable::Count(uint16_t type) const {
  auto it = items_.find(type);
  return it == items_.end() ? 0 : static_cast<int>(it->second.size());
}
