/*
 * Shows one list item per saved layout and collects the user's edits in memory until they are
 * confirmed. InitWindow ties each item to its layout by storing the original name as user data on
 * the edit and the delete button, and a running position as the button's tag. OnNameEvent and
 * OnDeleteEvent read these back to fill the renames and the deletion marks, which Confirm checks
 * and then hands to the manager. The cancel and close buttons just close the window, so the
 * collected edits are not applied.
 */
#include "app/windows/layout_manage/layout_manage_frame.h"

#include <algorithm>
#include <cwctype>
#include <set>

#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"

namespace {

constexpr const wchar_t* kLayoutItemFile = L"frame_layout/layout_manage_frame/layout_item.xml";

// An empty name counts as blank too, because all_of is true for an empty range.
bool IsBlankLayoutName(const std::wstring& name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

}  // namespace

LayoutManageFrame::LayoutManageFrame() : LayoutManageFrame(Services()) {}

LayoutManageFrame::LayoutManageFrame(Services services) : services_(std::move(services)) {}

LayoutManageFrame::~LayoutManageFrame() = default;

MultiScreenMgr* LayoutManageFrame::Manager() const {
  return services_.manager ? services_.manager : MultiScreenMgr::GetInstance();
}

void LayoutManageFrame::InitWindow() {
  list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"layoutList"));
  if (!list_) return;
  MultiScreenMgr* manager = Manager();
  const multi_screen::MultiScreenLayoutBase& store = manager->store();
  const multi_screen::LayoutEntry current = manager->SelectedLayout();
  const std::wstring system_suffix = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_SYSTEM_SUFFIX");
  const std::wstring current_suffix = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_CURRENT_SUFFIX");
  int position = 0;
  // The position runs on across both groups: with user layouts A, B, D and two system layouts, the
  // tags are 0 to 2 and then 3 and 4.
  for (const multi_screen::LayoutNameList* group : {&store.user_layouts, &store.system_layouts}) {
    for (const std::wstring& name : group->names) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* item = builder.Create(kLayoutItemFile, nullptr, nullptr, &m_PaintManager);
      if (!item) continue;
      DuiLib::CControlUI* name_control = m_PaintManager.FindSubControlByName(item, L"layout_name");
      DuiLib::CControlUI* delete_button = m_PaintManager.FindSubControlByName(item, L"layout_delete");
      if (!name_control || !delete_button) {
        // The list does not own the item yet, so it is freed here; the position is not advanced
        // and the tags stay without gaps.
        delete item;
        continue;
      }
      std::wstring text = name;
      const bool system = group->type == multi_screen::kSystemLayouts;
      if (system) text += system_suffix;
      // The kind is compared as well as the name, so a system layout that shares its name with the
      // current user layout is not taken for the current one.
      if (group->type == current.kind && name == current.name) text += current_suffix;
      if (system || (group->type == current.kind && name == current.name)) {
        name_control->SetEnabled(false);
        delete_button->SetEnabled(false);
      }
      name_control->SetText(text.c_str());
      // The bare name is kept apart from the text, which may carry a suffix and changes as the
      // user types.
      name_control->SetUserData(name.c_str());
      delete_button->SetUserData(name.c_str());
      delete_button->SetTag(static_cast<UINT_PTR>(position));
      name_control->OnNotify.Add(this, [this](void* param) { return OnNameEvent(static_cast<DuiLib::TNotifyUI*>(param)); });
      delete_button->OnNotify.Add(this,
                                  [this](void* param) { return OnDeleteEvent(static_cast<DuiLib::TNotifyUI*>(param)); });
      if (!list_->Add(item)) {
        delete item;
        continue;
      }
      item_of_button_[delete_button] = item;
      ++position;
    }
  }
}

bool LayoutManageFrame::OnDeleteEvent(DuiLib::TNotifyUI* msg) {
  if (!msg || !msg->pSender || msg->pSender->GetName() != L"layout_delete") return true;
  // A click gives the button the focus; either marks the layout once.
  if (msg->sType != DUI_MSGTYPE_SETFOCUS && msg->sType != DUI_MSGTYPE_CLICK) return true;
  DuiLib::CControlUI* button = msg->pSender;
  auto found = item_of_button_.find(button);
  if (found == item_of_button_.end()) return true;
  DuiLib::CControlUI* item = found->second;
  const int position = static_cast<int>(button->GetTag());
  if (std::find(marked_positions_.begin(), marked_positions_.end(), position) != marked_positions_.end()) return true;
  // The item is hidden, not removed, so the pointers in item_of_button_ and the other positions
  // stay valid.
  item->SetVisible(false);
  marked_positions_.push_back(position);
  marked_names_.push_back(button->GetUserData().str());
  return true;
}

bool LayoutManageFrame::OnNameEvent(DuiLib::TNotifyUI* msg) {
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_TEXTCHANGED || msg->pSender->GetName() != L"layout_name") {
    return true;
  }
  const std::wstring stored = msg->pSender->GetUserData().str();
  const std::wstring text = msg->pSender->GetText().str();
  // Typing the stored name again withdraws the rename: A to C and back to A leaves no entry.
  // Otherwise the latest text replaces the earlier one.
  if (text == stored) renames_.erase(stored);
  else renames_[stored] = text;
  return true;
}

void LayoutManageFrame::Refuse(const wchar_t* body_key) {
  const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  const std::wstring body = StringBundle::GetText(body_key);
  if (services_.msgBox) services_.msgBox(m_hWnd, title.c_str(), nullptr, body.c_str(), 0, 4);
  else ShowMsgBox(m_hWnd, title.c_str(), nullptr, body.c_str(), 0, 4);
}

bool LayoutManageFrame::Confirm() {
  // A blank name would name no file the listing finds again: the layout would be lost.
  for (const auto& [old_name, new_name] : renames_) {
    if (IsBlankLayoutName(new_name)) {
      Refuse(L"IDR_TEXT_SCREEN_LAYOUT_NAME_EMPTY");
      return false;
    }
  }
  std::set<std::wstring> new_names;
  // The marked names are not passed along, so a name still counts as taken while its layout is
  // only marked for deletion.
  bool conflict = Manager()->IsNewNameTaken(renames_);
  // insert reports false for a name already in the set: with A to C and B to C, the second C
  // raises the conflict.
  for (const auto& [old_name, new_name] : renames_) conflict = conflict || !new_names.insert(new_name).second;
  if (conflict) {
    Refuse(L"IDR_TEXT_SCREEN_LAYOUT_NAME_DUP");
    return false;
  }
  // Reached after every check has passed, so a refusal leaves the manager untouched. Deletions go
  // before renames.
  Manager()->DeleteLayouts(marked_names_);
  Manager()->RenameLayouts(renames_);
  Close(0);
  return true;
}

void LayoutManageFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name == L"mlmclosebtn" || name == L"mlmcancelbtn") {
      Close(0);
      return;
    }
    if (name == L"mlmconfirmbtn") {
      // The result can be ignored: Confirm closes the window itself on success and shows the
      // message box on refusal.
      Confirm();
      return;
    }
  }
  FrameBase::Notify(msg);
}
