// CCustomMenuWnd: the program's general pop-up menu. It loads a menu layout, drops the items
// its creator listed, gives others new texts, and sends each item click as "itemclick" under
// the creator's virtual-window name, so that the click reaches the message map of the panel
// that opened the menu (through the opening window's notify pump). Every notification of the
// menu, the clicks included, is then offered to the delegates of NotifyEvent() in order; the
// first that returns false stops the later ones for that notification.
//
// The creator sets the name, removals, texts and delegates between construction and Init and
// keeps no pointer afterwards: the menu deletes itself, delegates included, when it closes (a
// choice, Esc or focus loss). A layout that does not build frees the menu inside Init.
//
// Thread safety: UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"

class CCustomMenuWnd : public DuiLib::CMenuWnd, public DuiLib::INotifyUI {
 public:
  CCustomMenuWnd() = default;
  ~CCustomMenuWnd() override;

  // Shows the menu from |layout| at |point| (screen) and applies the removals and new texts.
  // Nothing is resized here: a creator that changes the items fits the menu itself.
  void Init(DuiLib::CMenuElementUI* owner, const wchar_t* layout, POINT point, DuiLib::CPaintManagerUI* manager,
            DuiLib::CStdStringPtrMap_MenuCheck* checks = nullptr, DWORD alignment = 6);

  // The virtual-window name stamped on clicked items.
  void SetName(std::wstring name) { name_ = std::move(name); }
  // Items (by control name) that Init drops from the layout.
  void RemoveItems(std::vector<std::wstring> items) { itemsToRemove_ = std::move(items); }
  void RemoveItem(std::wstring item) { itemsToRemove_.push_back(std::move(item)); }
  void SetItemText(const std::wstring& item, std::wstring text) { newTexts_[item] = std::move(text); }
  // Delegates offered every notification of the menu (parameter: the TNotifyUI*).
  DuiLib::CEventSource& NotifyEvent() { return notifyEvent_; }

  // The menu's notifications: an "itemclick" goes on to the opener under the name first.
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  void DeliverItemClick(DuiLib::TNotifyUI& msg) override;
  // Runs at the end of a successful Init, once the removals and texts are applied: menus built
  // on this one adapt their items here.
  virtual void AdaptItems() {}

 private:
  std::wstring name_;
  std::vector<std::wstring> itemsToRemove_;
  std::map<std::wstring, std::wstring> newTexts_;
  DuiLib::CEventSource notifyEvent_;
  // Cleared by the destructor: Init learns from it that the base freed a menu it could not build.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
