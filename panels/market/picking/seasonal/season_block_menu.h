// The industry block menu of the seasonality page, as the page uses it. The menu's window class
// sits above the pages, so the page makes its menu through a creator that the program installs
// at start-up (SetSeasonBlockMenuCreator(BlockMenuCreatorOf<TheMenuFrame>())); without one the
// page has no menu and its industry button opens nothing.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "data_center/blocks/block_records.h"

namespace seasonal {

// Blocks by the first letter of their pinyin initials: (code, name), both narrow ANSI text.
using BlockCategories = std::map<std::wstring, std::vector<std::pair<std::string, std::string>>>;

// The Shenwan level-1 then level-2 industries of the block files, grouped by their first pinyin
// initial; a name without initials is left out. |industries|, when given, receives every block read.
BlockCategories IndustryCategories(std::vector<data_center::BlockInfo>* industries = nullptr);

class SeasonBlockMenu {
 public:
  virtual ~SeasonBlockMenu() = default;
  virtual void SetCategories(const BlockCategories& categories) = 0;
  // At (x, y) of the screen. A pick reaches the owner page as "block_menu_notify_set_block"
  // with the block's code (a wide string) as wParam.
  virtual void ShowAt(int x, int y) = 0;
  virtual void Hide() = 0;
};

// |owner|: the page that the menu's picks are sent to.
using SeasonBlockMenuCreator =
    std::function<std::unique_ptr<SeasonBlockMenu>(HWND parent, DuiLib::CControlUI* owner)>;
// An empty creator removes the menu from pages made afterwards.
void SetSeasonBlockMenuCreator(SeasonBlockMenuCreator creator);
// The installed creator's menu, or null.
std::unique_ptr<SeasonBlockMenu> MakeSeasonBlockMenu(HWND parent, DuiLib::CControlUI* owner);

// The menu over a frame class with SetCategories, ShowAt and a window, made on (parent, owner).
template <class Frame>
class BlockMenuOf : public SeasonBlockMenu {
 public:
  BlockMenuOf(HWND parent, DuiLib::CControlUI* owner) : frame_(parent, owner) {}
  void SetCategories(const BlockCategories& categories) override { frame_.SetCategories(categories); }
  void ShowAt(int x, int y) override { frame_.ShowAt(x, y); }
  void Hide() override {
    if (::IsWindow(frame_.GetHWND())) ::ShowWindow(frame_.GetHWND(), SW_HIDE);
  }

 private:
  Frame frame_;
};

template <class Frame>
SeasonBlockMenuCreator BlockMenuCreatorOf() {
  return [](HWND parent, DuiLib::CControlUI* owner) -> std::unique_ptr<SeasonBlockMenu> {
    return std::make_unique<BlockMenuOf<Frame>>(parent, owner);
  };
}

}  // namespace seasonal
