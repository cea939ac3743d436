/*
 * Connects a search edit, a child result window and the page handler of the target window. Text
 * reaches Search from the edit's change notification, or from WM_CHAR when the edit lacks the
 * focus, and the result window does the matching. Enter and a click on a row both end in Open,
 * which tries fixed command codes first and the security database second, then the window hides.
 * The edit pointer is found in InitWindow and may stay null, so the code that uses it tests it
 * first.
 */
#include "ui/search_windows/keyboard_search_frame.h"

#include <wchar.h>

#include "shell/page_tag_handler.h"
#include "ui/search_windows/keybord_edit_ui.h"
#include "ui/search_windows/keyboard_search_paging.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

namespace {

// Distance of the result window from the top of the keyboard-search window's client area: the
// edit's band.
constexpr int kResultTop = 57;
constexpr uint16_t kKeepOption = global::PanelOptionKeepCurrent;

// Not owned and read anew at each open, so an installed object must stay alive until another
// pointer or null replaces it.
IKeyboardSearchPaging* g_paging = nullptr;

// The A-share category (first table) or global fund category (second) of a command code that
// opens a market page; -1 for other codes.
int AShareCategory(const std::wstring& code) {
  // Whole codes are compared, not prefixes: "002" gives 4, while "002001" gives -1 and goes on as
  // a security. Open casts the number to the handler's enum, so the values must stay in step with
  // it.
  if (code == L"60") return 0;
  if (code == L"61") return 1;
  if (code == L"63") return 2;
  if (code == L"002") return 4;
  if (code == L"300") return 5;
  return -1;
}
int FundCategory(const std::wstring& code) {
  if (code == L"67") return 1;
  if (code == L"68") return 2;
  return -1;
}

}  // namespace

void SetKeyboardSearchPaging(IKeyboardSearchPaging* paging) { g_paging = paging; }
IKeyboardSearchPaging* GetKeyboardSearchPaging() { return g_paging; }

// Only the frame object is made here, with this window as its handler; its native window needs a
// parent and waits for InitWindow.
KeyboardSearchFrame::KeyboardSearchFrame() : result_(std::make_unique<SearchResultFrame>(this)) {}

KeyboardSearchFrame::~KeyboardSearchFrame() {
  // The child goes with this window; its frame object must not outlive the window either.
  if (result_ && result_->GetHWND() && ::IsWindow(result_->GetHWND())) ::DestroyWindow(result_->GetHWND());
}

DuiLib::CControlUI* KeyboardSearchFrame::CreateControl(const wchar_t* name) {
  if (name && ::wcscasecmp(name, L"KeybordEdit") == 0) return new CKeybordEditUI();
  return nullptr;
}

void KeyboardSearchFrame::InitWindow() {
  edit_ = dynamic_cast<CKeybordEditUI*>(m_PaintManager.FindControl(L"jpjl_search"));
  // The child window is made once and fills the client area below the edit's band: a client height
  // of 300 gives a child 243 high at y 57. Its size is taken only here.
  if (!result_->GetHWND()) {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    result_->Create(m_hWnd, L"search_result_frame", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_NOACTIVATE,
                    0, kResultTop, rc.right - rc.left, rc.bottom - rc.top - kResultTop);
    ::ShowWindow(result_->GetHWND(), SW_SHOWNOACTIVATE);
    result_->records().Reload();
  }
  if (edit_) {
    SearchResultFrame* result = result_.get();
    // The lambda holds a plain pointer to the result frame, so the edit must not receive wheel
    // events after result_ is gone. The list is looked up at each event because the current one
    // can change.
    edit_->SetWheelTarget([result](DuiLib::TEventUI& event) {
      if (DuiLib::CListUI* list = result->CurrentList()) list->DoEvent(event);
    });
  }
  GetUserLoginSignal().connect(this, &KeyboardSearchFrame::OnUserLoginStatusChanged);
}

void KeyboardSearchFrame::OnUserLoginStatusChanged(int state) {
  fw::log::LogInfo("[KeyboardSearchFrame][OnUserLoginStatusChanged]Triggerd, login_state:%d", state);
  if (state == 5 || state == 7) result_->records().Reload();
}

void KeyboardSearchFrame::Search(const std::wstring& text) { result_->Search(text); }

void KeyboardSearchFrame::HideWindow() { ::ShowWindow(m_hWnd, SW_HIDE); }

void KeyboardSearchFrame::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring sender = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  if (msg.sType == DUI_MSGTYPE_CLICK && sender == L"hide_btn") {
    HideWindow();
    return;
  }
  if (sender == L"jpjl_search" && edit_) {
    if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
      Search(edit_->GetText().GetData());
    } else if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
      // Focus moving to this window or to the result window keeps the search open; otherwise a
      // click on a result would hide the window before the row could react.
      HWND focus = ::GetFocus();
      if (focus != m_hWnd && focus != result_->GetHWND()) HideWindow();
    } else if (msg.sType == DUI_MSGTYPE_SETFOCUS) {
      const int end = edit_->GetText().GetLength();
      edit_->SetSel(end, end);
    } else if (msg.sType == DUI_MSGTYPE_RETURN) {
      OnJPJLSearchReturnNotify();
    } else if (msg.sType == L"vkdown") {
      result_->SelectNext();
    } else if (msg.sType == L"vkup") {
      result_->SelectPrev();
    } else if (msg.sType == L"vkescap") {
      HideWindow();
    } else {
      FrameBase::Notify(msg);
    }
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT KeyboardSearchFrame::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  handled = false;
  switch (msg) {
    case WM_SHOWWINDOW:
      // handled stays false in both branches, so the normal processing of the message still
      // follows.
      if (edit_ && wp == FALSE) {
        edit_->SetText(L"");
      } else if (wp != FALSE) {
        Search(L"");
      }
      break;
    case WM_CHAR: {
      // A character typed while the window, not the edit, has the focus goes to the end of the
      // edit's text; the edit handles its own keys (Enter, Backspace) when it has the focus.
      const auto ch = static_cast<wchar_t>(wp);
      if (!edit_ || m_PaintManager.GetFocus() == edit_ || ch < 0x20 || ch == 0x7F) break;
      m_PaintManager.SetFocus(edit_);
      std::wstring text = edit_->GetText().GetData();
      // This path bypasses the edit's own character event, so the upper-case rule is repeated
      // here: 'a' (0x61) minus 32 is 'A' (0x41).
      text.push_back(edit_->uppercase() && ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - 32) : ch);
      edit_->SetText(text.c_str());
      edit_->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
      Search(text);
      // The focus is in the edit by now, so letting the message continue could enter the same
      // character twice.
      handled = true;
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (edit_) m_PaintManager.SetFocus(edit_);
      break;
    case WM_SETFOCUS:
      fw::log::LogInfo("[KeyboardSearchFrame] OnSetFocus.");
      break;
    case WM_KILLFOCUS:
      fw::log::LogInfo("[KeyboardSearchFrame] OnKillFocus.");
      break;
    default:
      break;
  }
  (void)lp;
  return 0;
}

global::IPageTagHandler* KeyboardSearchFrame::TargetHandler() const {
  return owner_ ? FindPageTagHandler(owner_) : GetDefaultPageTagHandler();
}

void KeyboardSearchFrame::OnJPJLSearchReturnNotify() {
  SearchResultItem row;
  // With no selected row the method returns before HideWindow, so the user can go on typing.
  if (!result_->GetSelectResultItemData(row)) {
    fw::log::LogError("[KeyboardSearchFrame] OnJPJLSearchReturnNotify GetSelectResultItemData failed[%s]...",
                      edit_ ? std::wstring(edit_->GetText().GetData()) : std::wstring());
    return;
  }
  // The row is recorded only if Open reports success, but the window hides either way.
  if (Open(row, true)) result_->records().AddRecord(row, true);
  HideWindow();
}

void KeyboardSearchFrame::OnItemSelected(int16_t market, const std::wstring& code, const std::wstring& name) {
  SearchResultItem row;
  row.market = market;
  row.code = code;
  row.name = name;
  // The result of Open is not used here and no record is added by this method, unlike the Enter
  // path.
  Open(row, false);
  HideWindow();
}

// Also returns false when there is no target handler. A click makes its paging command at once,
// before the code is examined; Enter makes one only on the branches that pass the id on, with the
// third flag true for "03" and "04" and false for securities. The panel branches ignore the id.
bool KeyboardSearchFrame::Open(const SearchResultItem& row, bool enter) {
  global::IPageTagHandler* handler = TargetHandler();
  if (!handler) return false;
  const char* who = enter ? "OnJPJLSearchReturnNotify" : "OnItemSelected";
  auto paging = [&](bool third_flag) {
    const int32_t id = g_paging ? g_paging->CreateSingleDetailJPJLEnterCommand(third_flag, *handler) : 0;
    fw::log::LogInfo("[KeyboardSearchFrame] %s UpdateShowSingleDetailEnterInfo[%d]...", who, id);
    return id;
  };
  int32_t value = 0;
  if (enter) {
    fw::log::LogInfo("[KeyboardSearchFrame] OnJPJLSearchReturnNotify code[%s]...", row.code);
  } else {
    value = paging(false);
  }
  const std::wstring& code = row.code;
  // Command codes are matched before the database lookup and without regard to row.market, so a
  // row whose whole code is "60" or "300" opens a panel and is never looked up. "03" becomes
  // market 1, code 000001; "04" becomes market 0, code 399001.
  if (code == L"03" || code == L"04") {
    if (enter) value = paging(true);
    const bool sh = code == L"03";
    handler->ShowIndexStock(sh ? 1 : 0, sh ? L"000001" : L"399001",
                            StringBundle::GetText(sh ? L"IDR_TEXT_BIZ_ZHISHU_SZZS" : L"IDR_TEXT_BIZ_ZHISHU_SZCZ"), value, 0,
                            kKeepOption, global::ZBConfigs());
    return true;
  }
  if (code == L"06") {
    handler->ShowZixuanPanel();
    return true;
  }
  // Counts as success although no page is opened, so after Enter the row is still recorded.
  if (code == L"0") return true;
  if (const int category = AShareCategory(code); category >= 0) {
    handler->ShowAgrdPanel(global::HushenHangqingBaojiaType(category));
    return true;
  }
  if (const int category = FundCategory(code); category >= 0) {
    handler->ShowAgrdPanel(static_cast<global::GlobalJijinType>(category));
    return true;
  }

  if (enter) value = paging(false);
  data_center::MarketCodeInfo info;
  int type = -1;
  // A failed lookup leaves type at -1, which fits none of the ranges below and ends in the
  // unsupported branch.
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(row.market, WideToAnsi(code), info)) {
    type = info.shtType;
  } else {
    fw::log::LogError("[KeyboardSearchFrame] %s data_center::GetMarketCodeInfoByCode fail,market:[%d],code:[%s]", who,
                      row.market, code);
  }
  // The type alone chooses the page: 1 and 6 index, 2-4, 7-10 and 70-75 single stock, 22-31 block,
  // which is opened without a market. Type 5, for example, falls through to the warning and
  // returns false, so Enter adds no record.
  if (type == 1 || type == 6) {
    handler->ShowIndexStock(row.market, code, row.name, value, 0, kKeepOption, global::ZBConfigs());
    fw::log::LogInfo("[KeyboardSearchFrame] %s ShowIndexStock[%d]...", who, value);
  } else if ((type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75)) {
    handler->ShowSingleStock(row.market, code, row.name, value, 0, kKeepOption, global::ZBConfigs());
    fw::log::LogInfo("[KeyboardSearchFrame] %s ShowSingleStock[%d]...", who, value);
  } else if (type >= 22 && type <= 31) {
    handler->ShowBlockStock(code, row.name, value, 0, kKeepOption, global::ZBConfigs());
    fw::log::LogInfo("[KeyboardSearchFrame] %s ShowBlockStock[%d]...", who, value);
  } else {
    if (enter) {
      fw::log::LogWarning(
          L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型...  type[%d], setcode[%d], code[%s], name[%s].",
          type, row.market, code, row.name);
    } else {
      fw::log::LogWarning(
          L"[KeyboardSearchFrame] 搜索项被点击选中后 无法打开不支持的股票类型... type[%d], setcode[%d], code[%s], name[%s].", type,
          row.market, code, row.name);
    }
    return false;
  }
  return true;
}
