/*
 * Runs the one introduction popup through g_zbSet, which names the current window or is null.
 * ShowWindowFor ends the current window and creates its successor hidden; ShowIntro then fills the
 * controls, switches the skin to its text view and shows the window. Closing leads to
 * OnFinalMessage, which clears the pointer and deletes the object, so a pointer from ShowWindowFor
 * dies with its window.
 */
#include "charts/common/kline_zbset.h"

#include "base/text/string_util.h"
#include "charts/common/single_window.h"
#include "platform/respack/string_bundle.h"

namespace {
KLine_ZBSet* g_zbSet = nullptr;
}  // namespace

KLine_ZBSet* KLine_ZBSet::ShowWindowFor(HWND parent) {
  if (parent == nullptr) return g_zbSet;
  // The old window goes first and g_zbSet is null from here on, so a failed Create leaves no
  // current window.
  EndSingleWindow(g_zbSet);
  auto* wnd = new KLine_ZBSet();
  if (wnd->Create(parent, L"指标介绍", WS_POPUPWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0, 380,
                  200) == nullptr) {
    delete wnd;
    return nullptr;
  }
  g_zbSet = wnd;
  return wnd;
}

void KLine_ZBSet::ShowIntro(const std::wstring& name, const std::wstring& text) {
  if (!IsWindow(m_hWnd)) return;
  // Digits go first, so that "MA5" is headed by "MA" and the bundle's text.
  m_title = StripDigitsWString(name) + StringBundle::GetText(L"IDR_TEXT_KLINE_ZBSET_TITLE");
  m_content = text;
  if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"zbset_title")) title->SetText(m_title.c_str());
  if (DuiLib::CControlUI* content = m_PaintManager.FindControl(L"zbset_contet")) content->SetText(m_content.c_str());
  SetTextState();
  CenterWindow();
  ShowWindow(true);
}

void KLine_ZBSet::SetTextState() {
  DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"edit");
  DuiLib::CControlUI* web = m_PaintManager.FindControl(L"web");
  if (edit == nullptr || web == nullptr) return;
  edit->SetVisible(true);
  web->SetVisible(false);
  DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn");
  DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn");
  DuiLib::CControlUI* min = m_PaintManager.FindControl(L"minbtn");
  if (max && restore && min) {
    max->SetVisible(false);
    restore->SetVisible(false);
    min->SetVisible(false);
  }
}

void KLine_ZBSet::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn");
  DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn");
  if (name == L"closebtn") {
    Close();
  } else if (name == L"minbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (max) max->SetVisible(false);
    if (restore) restore->SetVisible(true);
  } else if (name == L"restorebtn") {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    if (max) max->SetVisible(true);
    if (restore) restore->SetVisible(false);
  }
}

LRESULT KLine_ZBSet::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  bHandled = false;
  if ((uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) && wParam == VK_ESCAPE) {
    // Esc keeps the introduction: it stays shown and comes to the top.
    bHandled = true;
    // Press and release are both claimed, but only the release shows and raises the window,
    // without activating it.
    if (uMsg == WM_KEYUP) {
      ShowWindow(true, false);
      if (GetTopWindow(nullptr) != m_hWnd) {
        SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
    }
  }
  return 0;
}

void KLine_ZBSet::OnFinalMessage(HWND hWnd) {
  FrameBase::OnFinalMessage(hWnd);
  // After EndSingleWindow the pointer is null already. After the close button it still names this
  // object and must be cleared before the delete, or ShowWindowFor(nullptr) would return a dead
  // pointer.
  if (g_zbSet == this) g_zbSet = nullptr;
  delete this;
}
