// CKLineLabelSelectWnd: the small drop-down in which the user picks the kinds of event marks the
// K-line chart shows (top-trader days and ratings, private-fund changes, famous investors,
// public-fund changes, executives' trades, block trades). One toggle per kind; when the window
// loses the focus it hands the seven choices back to its listener once and closes. A toggle's
// state lives in its images: cells of one four-cell strip.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class CKLineChartPanelUI;
class CKLineLabelSelectWnd;

class IKLineLabelSelectWndClose {
 public:
  virtual void OnLabelSelectWndClose(CKLineLabelSelectWnd* wnd) = 0;

 protected:
  ~IKLineLabelSelectWndClose() = default;
};

class CKLineLabelSelectWnd : public duilib_base::FrameBase {
 public:
  static constexpr int kKinds = 7;
  // The choices, in the order of the chart's mark flags; set before Show, read in the listener.
  void SetFlag(int kind, bool on) {
    if (kind >= 0 && kind < kKinds) flags_[kind] = on;
  }
  bool Flag(int kind) const { return kind >= 0 && kind < kKinds && flags_[kind]; }

  // Creates the window at (x, y) (screen) and shows it without taking the focus. `owner` is the
  // chart's control, whose paint manager gets the refresh click.
  void Show(DuiLib::CControlUI* owner, CKLineChartPanelUI* chart, int x, int y, IKLineLabelSelectWndClose* listener);

  static void SetToggle(DuiLib::CControlUI* control, bool on);
  static bool IsToggleOn(DuiLib::CControlUI* control);
  DuiLib::CControlUI* Toggle(int kind) const { return kind >= 0 && kind < kKinds ? toggles_[kind] : nullptr; }
  // The chart goes first: nothing is handed back and the window closes.
  void Detach();

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KLineLabelSelect"; }
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/kline/KLineLabelSelectWnd.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  DuiLib::CControlUI* owner_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;
  IKLineLabelSelectWndClose* listener_ = nullptr;
  DuiLib::CControlUI* toggles_[kKinds] = {};
  DuiLib::CControlUI* fresh_ = nullptr;
  bool closing_ = false;
  bool flags_[kKinds] = {};
};
