/*
 * Lays out blocks in a grid under their initial letters and hands the code of a clicked block to
 * the owner panel. SetCategories stores the data and derives the width and column count; ShowAt
 * then builds the sections from them, so it has to come second. Selecting a letter afterwards runs
 * Build again on the same stored categories, with just that letter's section. The window is hidden
 * rather than closed, so one object serves many openings.
 */
#include "app/shell/frames/block_category_menu_frame.h"

#include <wchar.h>

#include "base/text/encoding.h"

namespace {
constexpr const wchar_t* kInitialItem = L"frame_layout/block_category_menu_frame/block_category_menu_initial_item.xml";
constexpr const wchar_t* kBlockItem = L"frame_layout/block_category_menu_frame/block_category_menu_block_item.xml";
}  // namespace

BlockCategoryMenuFrame::BlockCategoryMenuFrame(HWND parent, DuiLib::CControlUI* owner_panel)
    : parent_(parent), owner_panel_(owner_panel) {
  Create(parent, L"BlockCategoryMenus", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, kMinWidth, kHeight);
  ::ShowWindow(m_hWnd, SW_HIDE);
}

int BlockCategoryMenuFrame::WidthFor(size_t letters) {
  // Ten letters give 316, which is raised to 400 and leaves (400 - 68) / 82 = 4 columns; twenty
  // letters give 566 and 6 columns.
  const int width = 25 * static_cast<int>(letters) + 66;
  return width >= kMinWidth ? width : kMinWidth;
}

int BlockCategoryMenuFrame::ColumnsFor(int width) { return (width - 68) / 82; }

int BlockCategoryMenuFrame::SectionHeight(size_t blocks, int columns) {
  if (columns <= 0) return 0;
  // Rounds up, so a partly filled row counts in full: 9 blocks in 4 columns make (9 + 3) / 4 = 3
  // rows and a height of 81. No blocks make no rows.
  const size_t rows = (blocks + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
  return 27 * static_cast<int>(rows);
}

void BlockCategoryMenuFrame::InitWindow() {
  initials_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"initial_hlayout"));
  content_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"block_content_vlayout"));
  all_ = m_PaintManager.FindControl(L"all");
}

// Leaves the controls as they are: a menu already on screen shows the new categories only after
// the next Build.
void BlockCategoryMenuFrame::SetCategories(Categories categories) {
  categories_ = std::move(categories);
  width_ = WidthFor(categories_.size());
  columns_ = ColumnsFor(width_);
}

void BlockCategoryMenuFrame::AddSection(const std::wstring& letter, const std::vector<Block>& blocks) {
  auto* section = new DuiLib::CVerticalLayoutUI();
  section->SetFixedHeight(SectionHeight(blocks.size(), columns_));
  content_->Add(section);
  DuiLib::CHorizontalLayoutUI* row = nullptr;
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Build returns early unless columns_ is positive, which keeps this modulo from dividing by
    // zero. The first pass always creates a row, so row is set before an item is added to it.
    if (i % static_cast<size_t>(columns_) == 0) {
      row = new DuiLib::CHorizontalLayoutUI();
      row->SetFixedHeight(20);
      // The 7 below and the row's own height of 20 make up the 27 that SectionHeight counts per
      // row; change them together.
      row->SetPadding({0, 0, 0, 7});
      section->Add(row);
      if (i == 0) {
        auto* head = new DuiLib::CLabelUI();
        head->SetFixedWidth(48);
        head->SetFixedHeight(20);
        head->SetText(letter.c_str());
        head->SetTextColor(0xFFCCCCCC);
        head->SetBkColor(0xFF363740);
        head->SetFont(1300);
        head->SetTextStyle(DT_CENTER | DT_VCENTER);
        head->SetPadding({0, 0, 15, 0});
        row->Add(head);
      } else {
        auto* indent = new DuiLib::CControlUI();
        // Equals the letter label's 48 plus its right padding of 15, so blocks in later rows line
        // up with those in the first.
        indent->SetFixedWidth(63);
        row->Add(indent);
      }
    }
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kBlockItem, nullptr, nullptr, &m_PaintManager);
    if (!item) continue;
    const std::wstring name = AnsiToWide(blocks[i].second);
    item->SetText(name.c_str());
    item->SetToolTip(name.c_str());
    // The button carries its block's code here, and Notify reads it back on a click; the visible
    // text is only the name.
    item->SetUserData(AnsiToWide(blocks[i].first).c_str());
    row->Add(item);
  }
}

// Null means a full rebuild, letter row included. With a letter given the row stays untouched,
// because the option whose notification led here sits in it and must survive the call.
void BlockCategoryMenuFrame::Build(const std::wstring* only) {
  if (!initials_ || !content_ || columns_ <= 0) return;
  content_->RemoveAll();
  // Goes from the last index down, so a removal does not shift the items still to be visited.
  if (!only) {
    // Keep the "all" option; the letters follow it.
    for (int i = initials_->GetCount() - 1; i >= 0; --i)
      if (initials_->GetItemAt(i) != all_) initials_->RemoveAt(i);
  }
  for (const auto& [letter, blocks] : categories_) {
    if (blocks.empty()) break;
    if (!only) {
      DuiLib::CDialogBuilder builder;
      if (DuiLib::CControlUI* item = builder.Create(kInitialItem, nullptr, nullptr, &m_PaintManager)) {
        item->SetText(letter.c_str());
        initials_->Add(item);
      }
    }
    if (!only || *only == letter) AddSection(letter, blocks);
  }
}

void BlockCategoryMenuFrame::ShowAt(int x, int y) {
  if (auto* all = dynamic_cast<DuiLib::COptionUI*>(all_)) all->Selected(true, false);
  Build(nullptr);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width_, kHeight, SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void BlockCategoryMenuFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"block_name_btn") {
    if (owner_panel_ && owner_panel_->GetManager()) {
      DuiLib::TNotifyUI pick;
      pick.pSender = owner_panel_;
      pick.sType = L"block_menu_notify_set_block";
      // Stored in a member because the pointer in wParam has to outlive this handler's locals.
      picked_code_ = msg.pSender->GetUserData().GetData();
      pick.wParam = reinterpret_cast<WPARAM>(picked_code_.c_str());
      owner_panel_->GetManager()->SendNotify(pick, false);
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    // Only the option that became selected counts; the one losing its selection, or an option of
    // another group, goes on to the base class.
    if (option && option->IsSelected() && option->GetGroup() && ::wcscasecmp(option->GetGroup(), L"initial_group") == 0) {
      if (msg.pSender == all_) {
        Build(nullptr);
      } else {
        const std::wstring letter = msg.pSender->GetText().GetData();
        Build(&letter);
      }
      return;
    }
  }
  FrameBase::Notify(msg);
}

LRESULT BlockCategoryMenuFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  handled = false;
  // For this message wp is the window that receives the focus, so focus moving anywhere but the
  // parent leaves the menu up. The message stays unhandled in either case.
  if (msg == WM_KILLFOCUS && reinterpret_cast<HWND>(wp) == parent_) ::ShowWindow(m_hWnd, SW_HIDE);
  return 0;
}
