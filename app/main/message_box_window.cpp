/*
 * Turns a message box request into a modal window and the way it closes into a button id. The
 * constructor writes the whole layout as one markup string and names each button after its id;
 * OnClick matches the clicked control's name against those ids and closes with the one found. Any
 * other way of closing gets its answer in OnClose. ShowMessageBoxWindow runs the window and reads
 * the answer.
 */
#include "app/main/message_box_window.h"

#include <algorithm>

namespace {

const wchar_t* ButtonText(int id) {
  switch (id) {
    case IDOK: return L"确定";
    case IDCANCEL: return L"取消";
    case IDYES: return L"是";
    case IDNO: return L"否";
    case IDABORT: return L"中止";
    case IDRETRY: return L"重试";
    case IDIGNORE: return L"忽略";
    default: return L"确定";
  }
}

// Markup attribute text: the characters that end or open an attribute escaped.
std::wstring Attribute(const std::wstring& text) {
  // Works one character at a time, so an ampersand that already starts an escape in the text is
  // itself escaped rather than passed through.
  std::wstring out;
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'"': out += L"&quot;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<int> MessageBoxWindow::ButtonsOf(UINT type) {
  // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONWARNING is 0x34, which
  // leaves 4 and so Yes and No. MB_OK and unlisted types get the single OK button.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

MessageBoxWindow::MessageBoxWindow(const platform::dialogs::MessageBoxRequest& request)
    : buttons_(ButtonsOf(request.type)) {
  std::wstring buttons;
  for (int id : buttons_) {
    // The name carries the numeric id, so IDYES (6) becomes "btn6". OnClick builds the same
    // string, so both must change together.
    buttons += L"<Button name=\"btn" + std::to_wstring(id) + L"\" text=\"" + ButtonText(id) +
               L"\" width=\"72\" height=\"28\" bkcolor=\"#FFE2E8F0\" bordercolor=\"#FF94A3B8\" "
               L"bordersize=\"1\" padding=\"8,0,0,0\"/>";
  }
  markup_ =
      L"<Window size=\"380,180\" caption=\"0,0,0,32\"><Font id=\"0\" name=\"Microsoft YaHei\" "
      L"size=\"12\" default=\"true\"/><VerticalLayout bkcolor=\"#FFFFFFFF\" bordercolor=\"#FF94A3B8\" "
      L"bordersize=\"1\"><HorizontalLayout height=\"32\" bkcolor=\"#FF1E3A5F\" inset=\"12,0,12,0\">"
      L"<Label name=\"caption\" textcolor=\"#FFFFFFFF\" text=\"" + Attribute(request.caption) +
      L"\"/></HorizontalLayout><VerticalLayout inset=\"16,16,16,8\"><Text name=\"text\" "
      L"textcolor=\"#FF1F2937\" text=\"" + Attribute(request.text) + L"\"/></VerticalLayout>"
      L"<HorizontalLayout height=\"44\" "
      L"inset=\"0,8,12,8\"><Control/>" + buttons + L"</HorizontalLayout></VerticalLayout></Window>";
}

void MessageBoxWindow::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : L"";
  for (int id : buttons_) {
    if (name == L"btn" + std::to_wstring(id)) {
      // Set before Close, because OnClose picks a cancelling answer whenever this is still 0.
      answer_ = id;
      Close(static_cast<UINT>(id));
      return;
    }
  }
  FrameBase::OnClick(msg);
}

LRESULT MessageBoxWindow::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  auto has = [this](int id) { return std::find(buttons_.begin(), buttons_.end(), id) != buttons_.end(); };
  if (answer_ == 0) answer_ = has(IDCANCEL) ? IDCANCEL : has(IDNO) ? IDNO : IDOK;
  handled = false;
  return 0;
}

int ShowMessageBoxWindow(const platform::dialogs::MessageBoxRequest& request) {
  MessageBoxWindow window(request);
  if (!window.Create(request.owner, request.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                     380, 180))
    return request.default_button;
  window.CenterWindow();
  window.ShowModal();
  // An answer of 0 means no button id was recorded, so the request's default stands in, as it does
  // when the window cannot be created.
  return window.answer() != 0 ? window.answer() : request.default_button;
}

void InstallMessageBoxWindow() {
  platform::dialogs::Handler handler;
  handler.message_box = &ShowMessageBoxWindow;
  platform::dialogs::SetHandler(std::move(handler));
}
