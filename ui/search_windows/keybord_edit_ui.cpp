/*
 * Filters an edit's events before the base class sees them: list keys become notifications, the
 * wheel goes to a callback and letters may be changed on the way.
 */
#include "ui/search_windows/keybord_edit_ui.h"

#include <cwctype>
#include <wchar.h>

void CKeybordEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  if (::wcscasecmp(name, L"uppercase") == 0) {
    uppercase_ = ::wcscasecmp(value, L"true") == 0;
    return;
  }
  CEditUI::SetAttribute(name, value);
}

bool ReportListKey(DuiLib::CControlUI& edit, const DuiLib::TEventUI& event) {
  if (event.Type != DuiLib::UIEVENT_KEYDOWN || !edit.GetManager()) return false;
  const wchar_t* report = nullptr;
  switch (event.chKey) {
    case VK_DOWN: report = L"vkdown"; break;
    case VK_UP: report = L"vkup"; break;
    case VK_ESCAPE: report = L"vkescap"; break;
    default: return false;
  }
  edit.GetManager()->SendNotify(&edit, report);
  return true;
}

void CKeybordEditUI::DoEvent(DuiLib::TEventUI& event) {
  if (ReportListKey(*this, event)) return;
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    if (wheel_target_) wheel_target_(event);
    return;
  }
  // The event itself is altered before the base class handles it, so 'a' is entered as 'A'; text
  // set through SetText does not pass here.
  if (event.Type == DuiLib::UIEVENT_CHAR && uppercase_ && event.chKey >= L'a' && event.chKey <= L'z')
    event.chKey = static_cast<wchar_t>(std::towupper(event.chKey));
  CEditUI::DoEvent(event);
}
