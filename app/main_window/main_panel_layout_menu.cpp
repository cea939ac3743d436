/*
 * Builds the layout drop-down menu and the group chooser under their buttons and carries out what
 * the user picks there. Menu items forward their events to the menu's OnItemEvent, which ends in
 * OnMenuItem: save and manage go on as notifications from the panel, while a layout item switches
 * through MultiScreenMgr at once. SaveLayout is a separate entry that prompts, checks the name and
 * stores. The chooser is handed the current group and this object as its handler, so a choice
 * returns through SetGroup.
 */
#include "app/main_window/main_panel_layout_menu.h"

#include "app/shell/frames/group_setting_frame.h"
#include "shell/cc_control_menu.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/menu_element_ex_ui.h"
#include "ui/controls/msg_box.h"
#include "win32/format.h"

namespace {

bool SameLayoutItem(const DuiLib::CDuiString& name, const wchar_t* expected) {
  return wcscasecmp(name.GetData(), expected) == 0;
}

// Adds |item| to |list|; an item the list refuses is deleted.
bool AddLayoutItem(DuiLib::CMenuUI* list, CMenuElementExUI* item, CCControlMenu* menu) {
  // The menu pointer serves both as the delegate's owner key and as the target of the forwarded
  // event.
  item->OnNotify.Add(menu, [menu](void* param) {
    menu->OnItemEvent(param);
    return true;
  });
  // On success the list holds the item; on false the pointer is already dead and callers must not
  // touch it.
  if (list->Add(item)) return true;
  delete item;
  return false;
}

CMenuElementExUI* LayoutCommandItem(const wchar_t* name, const wchar_t* textKey, const wchar_t* iconFile) {
  auto* item = new CMenuElementExUI();
  item->SetName(name);
  item->SetAttribute(L"drawselectedimage", L"false");
  item->SetFixedWidth(140);
  item->SetText(StringBundle::GetText(textKey).c_str());
  item->SetIconSize({12, 12});
  // The icon file holds two 12x12 frames side by side, the left for the first state and the right
  // for the second.
  item->SetIconImages(platform::FormatW(L"file='%s' source='0,0,12,12'", iconFile).c_str(),
                      platform::FormatW(L"file='%s' source='12,0,24,12'", iconFile).c_str());
  return item;
}

}  // namespace

MainPanelLayoutMenu::MainPanelLayoutMenu(DuiLib::CControlUI* panel, DuiLib::CPaintManagerUI* host,
                                         multi_screen::IMultiScreenWndHandler* window, Services services)
    : panel_(panel), host_(host), window_(window), services_(std::move(services)) {}

HWND MainPanelLayoutMenu::HostWindow() const { return host_ ? host_->GetPaintWindow() : nullptr; }

CCControlMenu* MainPanelLayoutMenu::ShowLayoutMenu(const RECT& button) {
  if (!host_) return nullptr;
  auto* menu = new CCControlMenu();
  // Taken before Init, because the menu may be destroyed while Init runs; the shared flag can
  // still be read afterwards, the menu pointer cannot.
  std::shared_ptr<const bool> alive = menu->AliveFlag();
  // The handler captures this object, which must therefore still exist whenever the menu raises an
  // item event.
  menu->OnItemEvent.Add(this, [this](void* param) { return OnMenuItem(static_cast<DuiLib::TNotifyUI*>(param)); });
  // Lines a 140 wide menu up with the button's right edge: a right edge at 500 puts the menu's
  // left at 360.
  POINT at{button.right - 140, button.bottom};
  ClientToScreen(HostWindow(), &at);
  menu->Init(nullptr, L"menu_layout/hideItems_menu_layout.xml", at, host_, nullptr, 6);
  if (!*alive) return nullptr;
  DuiLib::CMenuUI* list = menu->GetMenuUI();
  if (list) {
    AddLayoutItem(list, LayoutCommandItem(L"saveLayoutBtn", L"IDR_TEXT_TITLE_SAVE_LAYOUT", L"menu/menu_icon_save_layout.png"),
                  menu);
    AddLayoutItem(list,
                  LayoutCommandItem(L"manageLayoutBtn", L"IDR_TEXT_TITLE_MANAGE_LAYOUT", L"menu/menu_icon_manage_layout.png"),
                  menu);
    auto* line = new CMenuElementExUI();
    line->SetLineType(true);
    line->SetLinePadding({1, 0, 2, 1});
    line->SetFixedHeight(1);
    line->SetLineColor(0xFF171717);
    AddLayoutItem(list, line, menu);
    {
      MultiScreenMgr* screens = MultiScreenMgr::GetInstance();
      const multi_screen::LayoutEntry selected = screens->SelectedLayout();
      for (const multi_screen::LayoutEntry& entry : screens->Layouts()) {
        auto* item = new CMenuElementExUI();
        item->SetName(L"switchLayoutBtn");
        item->SetFixedWidth(125);
        // The suffix is for display only, so the text of a kind 0 layout cannot serve as its key.
        const std::wstring text =
            entry.kind == 0 ? entry.name + StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_SYSTEM_SUFFIX") : entry.name;
        item->SetText(text.c_str());
        // All layout items share one name; kind and plain name travel in the tag and user data,
        // where OnMenuItem reads them back.
        item->SetTag(static_cast<UINT_PTR>(entry.kind));
        item->SetUserData(entry.name.c_str());
        // The short circuit matters: a refused item has been deleted and must not be selected.
        if (AddLayoutItem(list, item, menu) && entry == selected) item->Select(true);
      }
    }
    menu->ResizeMenu();
  }
  ShowWindow(menu->GetHWND(), SW_SHOW);
  return menu;
}

bool MainPanelLayoutMenu::OnMenuItem(DuiLib::TNotifyUI* msg) {
  if (!msg || !msg->pSender) return false;
  if (msg->sType != L"itemclick") return true;
  const DuiLib::CDuiString name = msg->pSender->GetName();
  if (SameLayoutItem(name, L"saveLayoutBtn")) {
    // The last argument queues this notification, so it is handled after the menu's event returns;
    // the manage one below is delivered directly.
    if (host_) host_->SendNotify(panel_, L"saveLayout", 0, 0, true);
  } else if (SameLayoutItem(name, L"manageLayoutBtn")) {
    if (host_) host_->SendNotify(panel_, L"manageLayout", 0, 0, false);
  } else if (SameLayoutItem(name, L"switchLayoutBtn")) {
    const std::wstring layout = msg->pSender->GetUserData().str();
    if (!layout.empty()) {
      MultiScreenMgr::GetInstance()->SwitchLayout(static_cast<int32_t>(msg->pSender->GetTag()), layout);
    }
  }
  return true;
}

int MainPanelLayoutMenu::Box(const wchar_t* key, int showCancel, int icon) {
  const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  const std::wstring body = StringBundle::GetText(key);
  if (services_.msgBox) return services_.msgBox(HostWindow(), title.c_str(), nullptr, body.c_str(), showCancel, icon);
  return ShowMsgBox(HostWindow(), title.c_str(), nullptr, body.c_str(), showCancel, icon);
}

bool MainPanelLayoutMenu::SaveLayout() {
  std::wstring name;
  const int asked = services_.savePrompt ? services_.savePrompt(HostWindow(), &name)
                                         : ShowSaveLayoutMsgBox(HostWindow(), name);
  if (asked != 0) return false;
  if (name.empty()) {
    Box(L"IDR_TEXT_SCREEN_LAYOUT_NAME_EMPTY", 0, 4);
    return false;
  }
  MultiScreenMgr* screens = MultiScreenMgr::GetInstance();
  // The overwrite question appears only for a name already in use, and an answer of 1 abandons the
  // save.
  if (screens->HasLayoutName(name) && Box(L"IDR_TEXT_SCREEN_LAYOUT_EXIST", 1, 3) == 1) return false;
  return screens->SaveLayout(name);
}

bool MainPanelLayoutMenu::SetGroup(int32_t group) {
  group_ = group;
  if (window_) window_->SetGroupNumber(group);
  // The images follow the requested group whatever the manager answers next; its answer is only
  // passed back.
  ApplyGroupImages(group_button_, group_);
  return MultiScreenMgr::GetInstance()->SetWindowGroup(group, window_);
}

GroupSettingFrame* MainPanelLayoutMenu::ShowGroupChooser(const RECT& button) {
  POINT at{button.right - 280, button.bottom};
  ClientToScreen(HostWindow(), &at);
  auto* chooser = new GroupSettingFrame(group_, this);  // deletes itself after its last message
  if (!chooser->Create(HostWindow(), L"", 0x96C80000, 0, 0, 0, 280, 75)) {
    delete chooser;
    return nullptr;
  }
  // The window was created at 0,0 with its final size, so only the position changes here.
  SetWindowPos(chooser->GetHWND(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  chooser->ShowWindow(true, true);
  return chooser;
}

void MainPanelLayoutMenu::ApplyGroupImages(DuiLib::CControlUI* button, int32_t group) {
  if (!button) return;
  // Group 3 gives util/wnd_group_3.png, a strip of three 30x25 frames: normal, hot, pushed.
  const std::wstring file = platform::FormatW(L"util/wnd_group_%d.png", group);
  button->SetAttribute(L"normalimage", platform::FormatW(L"file='%s' source='0,0,30,25'", file).c_str());
  button->SetAttribute(L"hotimage", platform::FormatW(L"file='%s' source='30,0,60,25'", file).c_str());
  button->SetAttribute(L"pushedimage", platform::FormatW(L"file='%s' source='60,0,90,25'", file).c_str());
}
