/*
 * Runs a drop-down list for a search edit. The edit's notifications reach OnEditNotify through a
 * delegate set in Attach; it selects the result or record page, refills the list and shows or
 * hides the window. Enter and a row click meet in Pick, which reads the security back from the
 * row's controls, fills the edit and may raise a click on the owner's button. The edit owns the
 * drop-down, which keeps plain pointers to the edit, the owner's paint manager and the button, so
 * those must outlive its use of them.
 */
#include "ui/search_windows/search_edit_ui.h"

#include <wchar.h>

#include <algorithm>
#include <regex>

#include "ui/search_windows/keybord_edit_ui.h"
#include "ui/search_windows/search_result_frame.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"

namespace {

// A digit run with a character before it: a typed code ("600000", "a1"), not a lone digit.
const std::regex& CodePattern() {
  // Inside the brackets "(-|" is a range from '(' (0x28) to '|' (0x7C), which includes digits and
  // ASCII letters. "60" therefore matches with 6 as the leading character and 0 as the digits,
  // while "6" alone does not.
  static const std::regex pattern("[(-|+)|][0-9]+", std::regex::ECMAScript);
  return pattern;
}

}  // namespace

EditSearchFrame::EditSearchFrame(HWND parent, DuiLib::CPaintManagerUI* owner_pm, DuiLib::CControlUI* owner_button,
                                 CSearchEditUI* edit)
    : parent_(parent), owner_pm_(owner_pm), owner_button_(owner_button), edit_(edit),
      records_(SearchRecordModel::DefaultEnv()) {
  // Created in the body, after the members have their initial values, so the control pointers
  // InitWindow stores are not reset. The position 0,0 is provisional; FillAndPlace sets the real
  // one before showing.
  Create(parent, L"EditSearchTips", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, kWidth, kHeight);
  ::ShowWindow(m_hWnd, SW_HIDE);
}

void EditSearchFrame::InitWindow() {
  tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"search_content_tab"));
  result_list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"result_list"));
  record_list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"record_result_list"));
}

DuiLib::CListUI* EditSearchFrame::CurrentList() const {
  if (!tab_) return nullptr;
  // Page 0 holds the search results and any other page the records, so the layout's tab order must
  // agree with this.
  return tab_->GetCurSel() == 0 ? result_list_ : record_list_;
}

DuiLib::CControlUI* EditSearchFrame::MakeRow(const SearchResultItem& row) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* item =
      builder.Create(L"frame_layout/edit_search_frame/result_item.xml", nullptr, nullptr, &m_PaintManager);
  if (!item) return nullptr;
  if (DuiLib::CControlUI* name = m_PaintManager.FindSubControlByName(item, L"name")) name->SetText(row.name.c_str());
  if (DuiLib::CControlUI* code = m_PaintManager.FindSubControlByName(item, L"code")) code->SetText(row.code.c_str());
  // Going through uint16_t avoids sign extension: market -1 is stored as 65535, and the cast to
  // int16_t in Pick turns it back into -1.
  item->SetTag(static_cast<UINT_PTR>(static_cast<uint16_t>(row.market)));
  return item;
}

void EditSearchFrame::FillAndPlace() {
  if (!edit_ || !tab_) return;
  std::wstring text = edit_->GetText().GetData();
  // Only this copy is converted for the search; the text shown in the edit stays as typed.
  ToHalfWidth(text);
  DuiLib::CListUI* list = CurrentList();
  if (!list) return;
  list->RemoveAll();
  std::vector<SearchResultItem> rows;
  if (tab_->GetCurSel() == 0) {
    std::vector<SearchResultItem> found;
    DoKeyboardSearch(text, found);
    const std::wstring block = L"板块";
    for (SearchResultItem& row : found) {
      // A non-empty block list takes precedence over filter_. Rows are matched by name alone,
      // since the stored code is not compared, and the copy keeps only market, code and name.
      if (!allowed_blocks_.empty()) {
        if (row.typeText != block) continue;
        const std::string name = WideToAnsi(row.name);
        const bool allowed = std::any_of(allowed_blocks_.begin(), allowed_blocks_.end(),
                                         [&](const auto& b) { return b.second == name; });
        if (!allowed) continue;
        SearchResultItem kept;
        kept.market = row.market;
        kept.code = row.code;
        kept.name = row.name;
        rows.push_back(kept);
        continue;
      }
      if (filter_ == kAShares && row.typeText != L"沪A" && row.typeText != L"深A") continue;
      if (filter_ == kBlocks && row.typeText != block) continue;
      rows.push_back(row);
    }
  } else {
    records_.GetRecords(rows);
  }
  for (const SearchResultItem& row : rows)
    if (DuiLib::CControlUI* item = MakeRow(row)) list->Add(item);

  const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
  // A visible window that still has rows is neither moved nor hidden; placement happens only on
  // the change from hidden to shown.
  if (visible && list->GetCount() == 0) {
    ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (!visible && list->GetCount() > 0) {
    const RECT pos = edit_->GetPos();
    // Starts from the edit's lower left corner. With left 100, offset 3 and a left padding of 5, x
    // is 97, or 92 when the padding is not kept. The point is in the edit window's client
    // coordinates until ClientToScreen.
    POINT at{pos.left - edit_->offset(), pos.bottom + edit_->offset()};
    if (!edit_->keep_padding()) at.x -= edit_->GetTextPadding().left;
    HWND edit_window = edit_->GetManager() ? edit_->GetManager()->GetPaintWindow() : parent_;
    ::ClientToScreen(edit_window, &at);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, kWidth, kHeight, SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  }
}

void EditSearchFrame::OnEditNotify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_SETFOCUS || msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
    // The page must be chosen before the fill, because FillAndPlace works on the current page
    // only.
    if (tab_) tab_->SelectItem(edit_->GetText().IsEmpty() ? 1 : 0);
    FillAndPlace();
  } else if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
    if (::GetFocus() != m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (msg.sType == L"vkdown" || msg.sType == L"vkup") {
    DuiLib::CListUI* list = CurrentList();
    if (!list) return;
    // With no selection the index is -1, so Down selects row 0 and Up gives -2, which is rejected.
    // The ends do not wrap.
    const int next = list->GetCurSel() + (msg.sType == L"vkdown" ? 1 : -1);
    if (next >= 0 && next < list->GetCount()) list->SelectItem(next);
  } else if (msg.sType == L"vkescap") {
    ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (msg.sType == DUI_MSGTYPE_RETURN) {
    DuiLib::CListUI* list = CurrentList();
    if (list && list->GetCurSel() >= 0) Pick(msg.pSender, list->GetItemAt(list->GetCurSel()));
  }
}

void EditSearchFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
    Pick(msg.pSender, msg.pSender);
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT EditSearchFrame::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  handled = false;
  // A mouse press on the drop-down puts the focus back on the edit, so typing can continue there.
  if (msg == WM_MOUSEACTIVATE && edit_ && edit_->GetManager()) edit_->GetManager()->SetFocus(edit_);
  return 0;
}

void EditSearchFrame::Pick(DuiLib::CControlUI* sender, DuiLib::CControlUI* row) {
  if (!row || !edit_) return;
  SearchResultItem item;
  if (DuiLib::CControlUI* c = m_PaintManager.FindSubControlByName(row, L"code")) item.code = c->GetText().GetData();
  if (DuiLib::CControlUI* n = m_PaintManager.FindSubControlByName(row, L"name")) item.name = n->GetText().GetData();
  item.market = static_cast<int16_t>(row->GetTag());

  std::string typed = sender ? WideToAnsi(std::wstring(sender->GetText().GetData())) : std::string();
  // Spaces are dropped so that they cannot separate the digits: "6 0" is tested as "60".
  typed.erase(std::remove(typed.begin(), typed.end(), ' '), typed.end());
  bool code = std::regex_search(typed, CodePattern());
  // Modes 0 and 1 override the pattern's answer; any other mode keeps it.
  if (edit_->fill_mode() == 0) code = false;
  if (edit_->fill_mode() == 1) code = true;

  records_.AddRecord(item, false);
  edit_->SetText((code ? item.code : item.name).c_str());
  if (owner_button_ && owner_pm_) {
    // Text and name are set before the click is sent, so the receiver can already read the picked
    // name and recognise the button. Both stay changed afterwards.
    owner_button_->SetText(item.name.c_str());
    owner_button_->SetName(L"zxsb_search_btn");
    owner_pm_->SendNotify(owner_button_, DUI_MSGTYPE_CLICK);
  }
  ::SetFocus(parent_);
  ::ShowWindow(m_hWnd, SW_HIDE);
}

CSearchEditUI::CSearchEditUI() = default;

CSearchEditUI::~CSearchEditUI() {
  // The native window must go before the frame object it calls into is freed. IsWindow covers a
  // window that was already destroyed, for instance together with its owner.
  if (frame_ && frame_->GetHWND() && ::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
}

LPVOID CSearchEditUI::GetInterface(const wchar_t* name) {
  if (name && ::wcscasecmp(name, L"SearchEdit") == 0) return this;
  return CEditUI::GetInterface(name);
}

void CSearchEditUI::DoEvent(DuiLib::TEventUI& event) {
  if (ReportListKey(*this, event)) return;
  CEditUI::DoEvent(event);
  // Sent on focus although the text is unchanged, so that the drop-down fills and appears at once;
  // a disabled edit does not do this.
  if (event.Type == DuiLib::UIEVENT_SETFOCUS && IsEnabled() && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
  if (event.Type == DuiLib::UIEVENT_KILLFOCUS && frame_ && ::GetFocus() != frame_->GetHWND())
    ::ShowWindow(frame_->GetHWND(), SW_HIDE);
}

void CSearchEditUI::Attach(std::unique_ptr<EditSearchFrame> frame) {
  if (frame_) {
    // The delegate holds a plain pointer to the old frame, so it is removed first, then the window
    // is destroyed, and the assignment below frees the object.
    OnNotify.Remove(frame_.get());
    if (frame_->GetHWND() && ::IsWindow(frame_->GetHWND())) ::DestroyWindow(frame_->GetHWND());
  }
  frame_ = std::move(frame);
  EditSearchFrame* target = frame_.get();
  OnNotify.Add(target, [target](void* param) {
    target->OnEditNotify(*static_cast<DuiLib::TNotifyUI*>(param));
    // Returning true lets other handlers of the edit's notifications run as well.
    return true;
  });
}

void CSearchEditUI::AttachSearchFrame(DuiLib::CPaintManagerUI* owner_pm, DuiLib::CControlUI* owner_button) {
  HWND parent = owner_pm ? owner_pm->GetPaintWindow() : nullptr;
  Attach(std::make_unique<EditSearchFrame>(parent, owner_pm, owner_button, this));
}

void CSearchEditUI::AttachSearchFrameEx(HWND parent) {
  Attach(std::make_unique<EditSearchFrame>(parent, nullptr, nullptr, this));
}

std::unique_ptr<DuiLib::CControlUI> CSearchEditUI::AttachBlockSearch(
    DuiLib::CPaintManagerUI* owner_pm, std::vector<std::pair<std::string, std::string>> blocks,
    std::function<void(DuiLib::TNotifyUI&)> on_pick) {
  auto pick = std::make_unique<DuiLib::CControlUI>();
  pick->OnNotify.Add(pick.get(), [on_pick = std::move(on_pick)](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (msg->sType == DUI_MSGTYPE_CLICK && on_pick) on_pick(*msg);
    return true;
  });
  // The drop-down keeps only a plain pointer to this control, so the caller must hold the returned
  // object as long as picks can occur. The call also creates frame_, which the next two lines
  // need.
  AttachSearchFrame(owner_pm, pick.get());
  frame_->SetAllowedBlocks(std::move(blocks));
  // Matters when the block list is empty: the name check is then off, and this filter still limits
  // the results to blocks.
  frame_->SetFilterMode(EditSearchFrame::kBlocks);
  return pick;
}

void RegisterSearchEditControl() {
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CSearchEditUI", [] { return new CSearchEditUI(); });
}
