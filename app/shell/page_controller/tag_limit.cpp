/*
 * Refuses a new tag when the bar is full and shows the reason in a warning box, with texts taken
 * from the bundle.
 */
#include "app/shell/page_controller/tag_limit.h"

#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {
constexpr int kPageWarningIcon = 3;
}  // namespace

void ShowPageWarning(const PageMsgBox& msgBox, HWND owner, const std::wstring& body) {
  const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  msgBox(owner, title.c_str(), nullptr, body.c_str(), 0, kPageWarningIcon);
}

bool RefuseTagOverLimit(CTagTabLayoutUI* bar, const PageMsgBox& msgBox, HWND owner) {
  // Equality already refuses, because the caller asks before adding: a bar at the limit has no
  // room for one more.
  if (!bar || bar->GetCount() < pagetag::kMaxPageTags) return false;
  ShowPageWarning(msgBox, owner, StringBundle::GetText(L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS"));
  return true;
}
