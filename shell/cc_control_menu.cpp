/*
 * Fills a context menu from code and funnels the items' notifications into the single OnItemEvent.
 */
#include "shell/cc_control_menu.h"

DuiLib::CMenuElementUI* CCControlMenu::AddItem(const wchar_t* text, int width, int height, UINT_PTR tag) {
  DuiLib::CMenuUI* list = GetMenuUI();
  if (!list) return nullptr;
  auto* item = new DuiLib::CMenuElementUI();
  // Items made in code take the layout's item style, as its own items do.
  if (const wchar_t* style = GetPaintManager().GetDefaultAttributeList(L"MenuElement"))
    item->ApplyAttributeList(style);
  // Set after the style, so the caller's text, size and tag win over the style's attributes.
  item->SetText(text);
  item->SetFixedWidth(width);
  item->SetFixedHeight(height);
  item->SetTag(tag);
  item->OnNotify.Add(this, [this](void* param) {
    OnItemEvent(param);
    return true;
  });
  // The item must be in the list before ResizeMenu can count it.
  list->Add(item);
  ResizeMenu();
  return item;
}

void CCControlMenu::RemoveAllItems() {
  if (DuiLib::CMenuUI* list = GetMenuUI()) list->RemoveAll();
}
