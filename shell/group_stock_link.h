// The window-group linkage as the pages see it: a stock picked in one window's page goes to the
// other windows of its link group, and the page's control becomes the link source. The screen
// manager of the windows (a floor above the pages) installs itself at start-up; until then, and
// after, a page links nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

namespace global {

class IGroupStockLink {
 public:
  // Whether linked selections are on now.
  virtual bool LinkageEnabled() const = 0;
  // The stock (market, code) picked in |window|: to the other windows of its group.
  virtual void SendGroupStock(HWND window, int16_t market, const std::wstring& code) = 0;
  // |control| issued the last linked selection.
  virtual void SetLinkSource(DuiLib::CControlUI* control) = 0;

 protected:
  ~IGroupStockLink() = default;
};

// Not owned; null uninstalls.
void SetGroupStockLink(IGroupStockLink* link);
IGroupStockLink* GetGroupStockLink();

// What a page does after a selection: with linkage on, sends the stock to |window|'s group and
// records |source|; nothing otherwise.
void LinkGroupStock(HWND window, DuiLib::CControlUI* source, int16_t market, const std::wstring& code);

}  // namespace global
