// MainPanelLayoutMenu: the main panel's window-layout button and group button. The layout menu
// offers "save layout", "manage layouts", a separator and one item per layout of the
// multi-screen manager (the current one shown selected; choosing any switches to it); saving asks
// for a name, refuses an empty one and warns before overwriting an existing one. The group
// button opens the window-group chooser under it and shows the window's group in its images.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"
#include "app/windows/multi_screen/group_handler.h"
#include "app/windows/multi_screen/multi_screen_wnd_handler.h"

class CCControlMenu;
class GroupSettingFrame;

class MainPanelLayoutMenu : public multi_screen::IGroupHanlder {
 public:
  struct Services {
    // ShowSaveLayoutMsgBox (owner, out name) → 0 when confirmed; default: the real prompt.
    std::function<int(HWND, std::wstring*)> savePrompt;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon); default: the real box.
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
  };

  // |panel| sends the own notifications; |host| is the host window's paint manager; |window|
  // is the window as the multi-screen manager knows it (joins the groups).
  MainPanelLayoutMenu(DuiLib::CControlUI* panel, DuiLib::CPaintManagerUI* host,
                      multi_screen::IMultiScreenWndHandler* window, Services services = {});

  // Opens the layout menu under |button| (client coordinates of the host window). Null when
  // the menu cannot be built.
  CCControlMenu* ShowLayoutMenu(const RECT& button);
  // The menu's item event: acts on "itemclick" of its items. False for a null notification.
  bool OnMenuItem(DuiLib::TNotifyUI* msg);
  // Asks for a name and saves the layout; false when the user cancelled, the name was refused
  // or the layout could not be saved.
  bool SaveLayout();
  // Opens the group chooser under |button|; the choice comes back through SetGroup.
  GroupSettingFrame* ShowGroupChooser(const RECT& button);
  // multi_screen::IGroupHanlder: joins |group| through the multi-screen manager and shows it
  // on the group button; false when the manager refused (the window is in that group).
  bool SetGroup(int32_t group) override;
  int32_t group() const { return group_; }
  // The group the manager put the window in, without telling the manager.
  void set_group(int32_t group) { group_ = group; }
  void set_group_button(DuiLib::CControlUI* button) { group_button_ = button; }

  // The group button's three images for |group|; nothing for a null button.
  static void ApplyGroupImages(DuiLib::CControlUI* button, int32_t group);

 private:
  HWND HostWindow() const;
  int Box(const wchar_t* key, int showCancel, int icon);

  DuiLib::CControlUI* panel_;
  DuiLib::CPaintManagerUI* host_;
  multi_screen::IMultiScreenWndHandler* window_;
  Services services_;
  int32_t group_ = 0;
  DuiLib::CControlUI* group_button_ = nullptr;
};
