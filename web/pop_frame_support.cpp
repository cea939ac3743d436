/*
 * Small helpers for pop-up windows that show web pages. HangLoadLines puts two logging callbacks
 * on a web control with the owner's name as their user data, and ClearLoadLines takes them off
 * again.
 */
#include "web/pop_frame_support.h"

#include <map>

#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"

namespace web_popup {

namespace {

// The owner name travels as the callbacks' user data: a static text of the frame's class.
void LogLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogDebug(L"[%s] success to load url[%s].", static_cast<const wchar_t*>(user), fw::log::RedactUrl(url));
}

void LogLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
  fw::log::LogError(L"[%s] failed to load url[%s].", static_cast<const wchar_t*>(user), fw::log::RedactUrl(url));
}

}  // namespace

void ShowAndRaise(HWND window) {
  if (!window || !IsWindow(window)) return;
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  // GetTopWindow(nullptr) gives the top window of the whole desktop, so the reordering is skipped
  // when nothing covers this one.
  if (GetTopWindow(nullptr) != window) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void HangLoadLines(CCefWebUI* web, const wchar_t* owner_name) {
  if (!web) return;
  // The cast only fits the name into the void pointer slot; the callbacks just read it. The text
  // is not copied, so it must outlive the registration.
  void* user = const_cast<wchar_t*>(owner_name);
  web->load_end_callback = &LogLoadEnd;
  web->load_end_user_data = user;
  web->load_failed_callback = &LogLoadFailed;
  web->load_failed_user_data = user;
}

// Resets all four fields, whoever set them.
void ClearLoadLines(CCefWebUI* web) {
  if (!web) return;
  web->load_end_callback = nullptr;
  web->load_end_user_data = nullptr;
  web->load_failed_callback = nullptr;
  web->load_failed_user_data = nullptr;
}

std::wstring BlankPageUrl() { return StringBundle::GetText(L"IDR_URL_ABOUT_BLANK"); }

}  // namespace web_popup
