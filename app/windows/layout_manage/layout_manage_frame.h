// LayoutManageFrame: the small modal window in which the user renames and deletes saved window
// layouts. It lists the user layouts and then the system layouts of the multi-screen manager's
// store; system layouts and the current one carry their suffixes and cannot be edited. Edits
// and deletion marks stay in the window until the user confirms: then the new names are checked
// (none blank, none taken, no two alike) and the deletions and renames go to the manager. A
// refused confirmation leaves the window open with every edit.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/frame_base.h"

class MultiScreenMgr;

class LayoutManageFrame : public duilib_base::FrameBase {
 public:
  struct Services {
    // The manager whose layouts are edited; null: the process-wide one.
    MultiScreenMgr* manager = nullptr;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon); default: the real box.
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
  };

  LayoutManageFrame();
  explicit LayoutManageFrame(Services services);
  ~LayoutManageFrame() override;

  // The edits so far: names marked for deletion, in marking order, and old -> new names.
  const std::vector<std::wstring>& marked_names() const { return marked_names_; }
  const std::map<std::wstring, std::wstring>& renames() const { return renames_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/layout_manage_frame/layout_manage.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  MultiScreenMgr* Manager() const;
  bool OnNameEvent(DuiLib::TNotifyUI* msg);
  bool OnDeleteEvent(DuiLib::TNotifyUI* msg);
  // Checks the new names and applies the edits; false (window kept) when a name is refused.
  bool Confirm();
  void Refuse(const wchar_t* body_key);

  Services services_;
  DuiLib::CListUI* list_ = nullptr;
  std::map<DuiLib::CControlUI*, DuiLib::CControlUI*> item_of_button_;  // delete button -> its item
  std::vector<int> marked_positions_;
  std::vector<std::wstring> marked_names_;
  std::map<std::wstring, std::wstring> renames_;
};
