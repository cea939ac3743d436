/*
 * Keeps one program-wide link pointer and passes a page's selection through it. Whoever installs
 * the link must uninstall it before destroying it, since the pointer is used unchecked beyond
 * null.
 */
#include "shell/group_stock_link.h"

namespace global {
namespace {

IGroupStockLink*& Installed() {
  static IGroupStockLink* link = nullptr;
  return link;
}

}  // namespace

void SetGroupStockLink(IGroupStockLink* link) { Installed() = link; }

IGroupStockLink* GetGroupStockLink() { return Installed(); }

void LinkGroupStock(HWND window, DuiLib::CControlUI* source, int16_t market, const std::wstring& code) {
  IGroupStockLink* link = Installed();
  if (!link || !link->LinkageEnabled()) return;
  link->SendGroupStock(window, market, code);
  link->SetLinkSource(source);
}

}  // namespace global
