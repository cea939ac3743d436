/*
 * Runs the text dialog and the delete confirmation and turns the button clicked into a bool for
 * the caller. DoModal clears m_result, creates and centres the window and waits in ShowModal;
 * Notify records the choice and then posts WM_CLOSE. Text is converted between the two line break
 * conventions on its way into and out of the edit.
 */
#include "charts/drawing/draw_dialogs.h"

#include "charts/drawing/draw_obj_mgr.h"
#include "win32/winuser.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// The edit breaks lines with U+000A; text objects with U+000D.
std::wstring ToEditText(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) {
    if (c == L'\r') c = L'\n';
  }
  return out;
}

std::wstring FromEditText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the first half of a U+000D U+000A pair, so "a\r\nb" becomes "a\rb" with one break; a
    // lone U+000D is kept.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out.push_back(text[i] == L'\n' ? L'\r' : text[i]);
  }
  return out;
}

}  // namespace

bool SetTextWnd::DoModal(HWND parent) {
  // Starting from 0 makes a close that bypasses ok_btn count as cancel, also when the object is
  // used again.
  m_result = 0;
  if (Create(parent, L"文字工具", kDialogStyle, 0, 0, 0, 402, 218) == nullptr) return false;
  CenterWindow();
  ShowModal();
  return m_result == 1;
}

void SetTextWnd::InitWindow() {
  auto* edit = dynamic_cast<DuiLib::CRichEditUI*>(m_PaintManager.FindControl(L"text_edit"));
  if (edit == nullptr) return;
  edit->SetMaxChar(kMaxChars);
  edit->SetText(ToEditText(m_text.substr(0, kMaxChars)).c_str());
  edit->SetFocus();
}

void SetTextWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"click" || msg.pSender == nullptr) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"ok_btn") {
    m_result = 1;
    if (auto* edit = m_PaintManager.FindControl(L"text_edit")) {
      // Cut after the conversion: collapsing pairs shortens the text, so cutting first could drop
      // characters that fit.
      m_text = FromEditText(edit->GetText().GetData()).substr(0, kMaxChars);
    }
  } else if (name == L"cancel_btn" || name == L"close_btn") {
    m_result = 0;
  } else {
    return;
  }
  PostMessage(WM_CLOSE);
}

bool ConfirmDeleteWnd::DoModal(HWND owner) {
  m_result = 0;
  if (Create(owner, L"画线工具确认", kDialogStyle, 0, 0, 0, 388, 180) == nullptr) return false;
  CenterWindow();
  ShowModal();
  return m_result == 1;
}

void ConfirmDeleteWnd::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"click" || msg.pSender == nullptr) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"ok_btn") {
    m_result = 1;
  } else if (name == L"cancel_btn" || name == L"close_btn") {
    m_result = 0;
  } else {
    return;
  }
  PostMessage(WM_CLOSE);
}

void InstallDrawTextPrompt() {
  SetDrawTextPrompt([](HWND parent, std::wstring* text) {
    SetTextWnd dialog;
    dialog.SetText(*text);
    // On cancel *text is left as the caller passed it.
    if (!dialog.DoModal(parent)) return false;
    *text = dialog.text();
    return true;
  });
}
