/*
 * Keeps two independent maps keyed by page type: navigation titles, loaded once in the
 * constructor, and pages stored together with the control they returned at that moment. Get and
 * GetPage read the same entry, so after Remove both answer null.
 */
#include "app/shell/page_controller/page_panel_map.h"

#include <string>

#include "platform/respack/string_bundle.h"

namespace {

std::vector<navigatetab::NavigateItemInfo> ItemsFromKeys(const std::wstring& prefix, int first, int last) {
  std::vector<navigatetab::NavigateItemInfo> items;
  for (int i = first; i <= last; ++i) {
    navigatetab::NavigateItemInfo info;
    info.title = StringBundle::GetText(prefix + std::to_wstring(i)).c_str();
    items.push_back(info);
  }
  return items;
}

}  // namespace

PagePanelMap::PagePanelMap() {
  // Both bounds are inclusive: type 3 gets seven items, keys 0 to 6. Type 40 starts at key 1, so
  // its item index 0 is key 1 and index 4 is key 5.
  m_navItems[3] = ItemsFromKeys(L"IDR_TEXT_BIZ_HQ_", 0, 6);
  m_navItems[40] = ItemsFromKeys(L"IDR_TEXT_BIZ_BK_", 1, 5);
}

DuiLib::CControlUI* PagePanelMap::Get(uint16_t type) const {
  auto it = m_panels.find(type);
  return it == m_panels.end() ? nullptr : it->second.control;
}

IMarketPage* PagePanelMap::GetPage(uint16_t type) const {
  auto it = m_panels.find(type);
  return it == m_panels.end() ? nullptr : it->second.page;
}

bool PagePanelMap::Set(uint16_t type, IMarketPage* page) {
  DuiLib::CControlUI* control = page ? page->GetPageControl() : nullptr;
  if (!control) return false;
  // Reached only with a non-null control, so a refused page leaves an earlier entry untouched.
  m_panels[type] = Entry{page, control};
  return true;
}

void PagePanelMap::Remove(uint16_t type) { m_panels.erase(type); }

bool PagePanelMap::GetNavItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo* info) const {
  auto it = m_navItems.find(type);
  if (it == m_navItems.end() || !info || index < 0 || index >= static_cast<int>(it->second.size())) return false;
  info->title = it->second[static_cast<size_t>(index)].title;
  return true;
}
