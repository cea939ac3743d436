// CMenuKLineRight: the K-line chart's right-click menu (also opened by the tools button of the
// main region's header). It drops the items that do not apply to the chart's state, marks the
// current choice when a sub-menu opens, and turns every click into one "kline_right_menu"
// notification with a KLineRightMenuInfo, sent synchronously to the chart.
//
// Created with new for one opening; the window deletes it when it closes.
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/kline/kline_right_menu_info.h"

class CMenuKLineRight : public DuiLib::CMenuWnd {
 public:
  struct Plate {
    std::wstring name;
    int32_t id = 0;
  };
  // What the chart puts into the menu.
  struct Args {
    int16_t market = 0;
    std::wstring code;
    DuiLib::CControlUI* chart = nullptr;  // receives the notification
    bool notInZxg = false;
    std::vector<Plate> plates;  // offered for adding: "默认" first
    int qxType = 0;
    int period = 0;
    bool overlayAllowed = false;
    bool zxgAllowed = true;
    bool crossAllowed = true;
    bool drawSelected = false;
    int lineWidth = 1;
    bool textObject = false;
    bool hisTimelineAllowed = false;
    int gap = 0;
    bool crossOn = false;
  };

  explicit CMenuKLineRight(Args args);
  ~CMenuKLineRight() override { *alive_ = false; }

  // Opens the layout at the screen point; `owner` is the chart's paint manager (the click
  // target) and `flags` the alignment. Prunes the items and binds the delegate.
  void Init(HWND parent, const wchar_t* xml, int x, int y, DuiLib::CPaintManagerUI* owner, DWORD flags);
  bool OnMenuNotify(void* param);
  void OnPopChildMenu(DuiLib::TNotifyUI& msg);
  // False once the menu is gone.
  std::shared_ptr<const bool> AliveFlag() const { return alive_; }
  // The top-level item of that name, or null.
  DuiLib::CMenuElementUI* FindItem(const wchar_t* name) const;

  // The sub-menu positions of a period and of an ex-rights type; -1 for none.
  static int PeriodIndex(int period);
  static int QXIndex(int type);

 private:
  Args args_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
