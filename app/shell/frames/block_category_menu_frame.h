// BlockCategoryMenuFrame: the popup a market panel opens to pick a block by its initial letter:
// a row of letter options ("all" first) over sections of block buttons, one section per letter.
// A pick is sent to the owner panel as "block_menu_notify_set_block" with the block's code (a
// wide string, valid until the next pick) as wParam, and hides the menu; so does the focus going back to the parent window.
//
// Thread safety: UI thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "shell/frame_base.h"

class BlockCategoryMenuFrame : public duilib_base::FrameBase {
 public:
  // A block: code and name, narrow ANSI (GBK) text.
  using Block = std::pair<std::string, std::string>;
  using Categories = std::map<std::wstring, std::vector<Block>>;
  static constexpr int kHeight = 396;
  static constexpr int kMinWidth = 400;

  // Creates the (hidden) window under |parent| at once.
  BlockCategoryMenuFrame(HWND parent, DuiLib::CControlUI* owner_panel);

  // Keeps |categories| and sizes the menu for their letters.
  void SetCategories(Categories categories);
  // Selects "all", builds every section and shows the menu at (x, y) of the screen.
  void ShowAt(int x, int y);

  int width() const { return width_; }
  int columns() const { return columns_; }
  // Width and columns for a number of letters.
  static int WidthFor(size_t letters);
  static int ColumnsFor(int width);
  // Height of a letter's section: 27 per started row.
  static int SectionHeight(size_t blocks, int columns);

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"frame_layout/block_category_menu_frame/block_category_menu_frame.xml";
  }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  // Rebuilds the letter row and the sections: every letter, or only |letter|'s section.
  void Build(const std::wstring* letter);
  void AddSection(const std::wstring& letter, const std::vector<Block>& blocks);

  HWND parent_;
  DuiLib::CControlUI* owner_panel_;
  DuiLib::CContainerUI* initials_ = nullptr;
  DuiLib::CContainerUI* content_ = nullptr;
  DuiLib::CControlUI* all_ = nullptr;
  Categories categories_;
  std::wstring picked_code_;
  int width_ = kMinWidth;
  int columns_ = (kMinWidth - 68) / 82;
};
