// navigatetab::CNavigateTabCtrlUI: the column of large icon-and-caption option tabs of the
// second-level navigation. A supplier gives one item per index; the column builds one option
// per item in one option group and tells the handler which tab the user clicked, with the
// previously clicked one. Created in code: attach it to a paint manager (add it to a container)
// before InitItems, so it can hear the clicks. Each column keeps its own previous index and
// its own notifier registration, so several columns (one per secondary window) each report
// their own clicks.
// UI thread only.
#pragma once

#include <cstdint>

#include "UIlib.h"

namespace navigatetab {

struct NavigateItemInfo {
  DuiLib::CDuiString normalImage;    // resource name of the icon
  DuiLib::CDuiString selectedImage;  // resource name of the hot and selected icon
  DuiLib::CDuiString title;
};

class IItemInfoGener {
 public:
  virtual ~IItemInfoGener() = default;
  // False: no tab for that index.
  virtual bool GetItemInfo(uint16_t groupId, int index, NavigateItemInfo& info) = 0;
};

class IItemEventHandler {
 public:
  virtual ~IItemEventHandler() = default;
  virtual void OnItemSelected(uint16_t groupId, int previousIndex, int newIndex) = 0;
};

class INavigateTabCtrlUI {
 public:
  virtual ~INavigateTabCtrlUI() = default;
  virtual void SetGroupId(uint16_t id) = 0;
  virtual void SetItemInfoGener(IItemInfoGener* gener) = 0;
  virtual void SetItemEventHandler(IItemEventHandler* handler) = 0;
  virtual void InitItems(int count, int selected) = 0;
  virtual DuiLib::CControlUI* CreateItem(const NavigateItemInfo& info) = 0;
};

class CNavigateTabCtrlUI : public INavigateTabCtrlUI, public DuiLib::CVerticalLayoutUI, public DuiLib::INotifyUI {
 public:
  ~CNavigateTabCtrlUI() override;
  const wchar_t* GetClass() const override;

  void SetGroupId(uint16_t id) override { m_groupId = id; }
  void SetItemInfoGener(IItemInfoGener* gener) override { m_gener = gener; }
  void SetItemEventHandler(IItemEventHandler* handler) override { m_handler = handler; }
  // Rebuilds the tabs and selects `selected` when such a tab exists (without telling the
  // handler). The previous index reported to the handler starts again at 0.
  void InitItems(int count, int selected) override;
  // An option on the column's paint manager, or null without one.
  DuiLib::CControlUI* CreateItem(const NavigateItemInfo& info) override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  DuiLib::CDuiString GroupName() const;

 private:
  int m_count = 0;
  uint16_t m_groupId = 0;
  IItemInfoGener* m_gener = nullptr;
  IItemEventHandler* m_handler = nullptr;
  int m_lastSelected = 0;
  DuiLib::CPaintManagerUI* m_registeredWith = nullptr;
};

}  // namespace navigatetab
