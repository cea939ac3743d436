// CSelfadaptTileLayoutUI: named text tags, each a rounded label sized to its text with a small
// remove button over its top-right corner, flowing left to right and wrapping into new rows.
// A button's click is reported as "icon_btn_click" (queued) with wParam = a const std::wstring*
// naming the tag; the name stays valid for the layout's lifetime, also after a relayout has
// rebuilt the buttons. UI thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "UIlib.h"

class CSelfadaptTileLayoutUI : public DuiLib::CVerticalLayoutUI {
 public:
  struct Item {
    std::wstring name;  // identifies the tag
    std::wstring text;  // shown
  };

  ~CSelfadaptTileLayoutUI() override;
  const wchar_t* GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

  void SetItems(const std::vector<Item>& items);
  // With |add|, appends the tag unless one of that name exists; without, removes the first of
  // that name. Lays the control out again either way.
  void UpdateItem(const std::wstring& name, const std::wstring& text, bool add);

  const std::vector<Item>& items() const { return items_; }

 private:
  void Rebuild(HDC dc, int width);
  bool OnButtonNotify(void* param);

  std::vector<Item> items_;
  int rowTopPadding_ = 0;
  int itemHeight_ = 0;
  int textPadding_ = 0;
  int itemRightPadding_ = 0;
  int itemFont_ = 0;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  DWORD itemTextColor_ = 0;
  DWORD itemBkColor_ = 0;
  DuiLib::CDuiString iconNormalImage_;
  DuiLib::CDuiString iconPushedImage_;
  SIZE itemRound_{};
  bool rowsStale_ = true;
  int builtWidth_ = -1;
  // Every name a click has reported; set nodes never move, so queued notices can point at them.
  std::set<std::wstring> reportedNames_;
};
