// MainPanelStatusController: the main window's status bar. It shows
//   - a rolling ticker of index quotes: rows of index buttons (3 then 2) in the index container,
//     one row on display, the next sliding in from below every three seconds in 6-pixel steps,
//     unless the user locked the roll;
//   - the quote link's state (icon, text, the server's name as tool tip) with the reconnection
//     countdown popup above the bar while the link is down;
//   - the latest stock-watching alert about an A share on the watching button, whose user data
//     ("market,code") opens that stock.
// A click on an index button opens the index's detail page with the seven-index paging list.
// It owns its data model (MainPanelStatusModel) and reports nothing back: the main panel only
// binds the controls and the main window.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/main_window/main_panel_status_model.h"
#include "UIlib.h"

class ReconnectionFrame;

class MainPanelStatusController : public MainPanelStatusModel::IDataChangedHandler {
 public:
  // Container timers: the three-second roll and the slide step.
  static constexpr UINT kRollTimer = 0;
  static constexpr UINT kSlideTimer = 1;
  static constexpr UINT kRollPeriodMs = 3000;
  static constexpr UINT kSlidePeriodMs = 120;
  static constexpr int kSlideStep = 6;
  // The popup's size, and where it stands: its bottom-right corner at the icon's top-left.
  static constexpr int kPopupWidth = 186;
  static constexpr int kPopupHeight = 122;
  // The font the index texts are set in.
  static constexpr int kIndexFontId = 1400;

  MainPanelStatusController();
  ~MainPanelStatusController() override;
  MainPanelStatusController(const MainPanelStatusController&) = delete;
  MainPanelStatusController& operator=(const MainPanelStatusController&) = delete;

  // False (logged) for a null container; the controller then stays inactive.
  bool BindIndexLayout(DuiLib::CContainerUI* container);
  // False (logged) for a null control; no popup is made then.
  bool BindNetStatus(DuiLib::CControlUI* icon, DuiLib::CControlUI* label);
  void SetWatchingButton(DuiLib::CControlUI* button) { watching_button_ = button; }
  MainPanelStatusModel* model() const { return model_.get(); }

  // Opens the detail page of index |type| (0-5) through the page handler of the container's
  // window.
  void SwitchToZhishuPanel(int type);
  // Starts or stops the roll as the rows and the lock say.
  void SwitchAnimation();
  // The scrolling-text lock: locked, the roll stops; unlocked, it runs again.
  bool roll_locked() const { return roll_locked_; }
  void SetRollLocked(bool locked);

  bool active() const { return active_; }
  bool roll_timer_on() const { return roll_timer_on_; }
  bool sliding() const { return sliding_; }
  int slide_offset() const { return slide_offset_; }
  DuiLib::CControlUI* current_row() const { return current_row_; }
  DuiLib::CControlUI* next_row() const { return next_row_; }
  const std::wstring& index_text(int type) const { return texts_[type]; }
  ReconnectionFrame* reconnection() const { return popup_.get(); }

  // MainPanelStatusModel::IDataChangedHandler.
  void OnIndexQuotes(const std::vector<data_center::structs::HStockHq>& quotes) override;
  void OnNetConnectChanged(int status) override;
  void OnMarketStatusChanged(int status) override;
  void OnStockWatchingItem(const data_center::structs::TickItem& item) override;

  // The text of an index button: title, then price, change and percent in |colour|, then the
  // turnover.
  static std::wstring FormatIndexText(const std::wstring& title, const wchar_t* colour, const std::wstring& price,
                                      const std::wstring& change, const std::wstring& percent,
                                      const std::wstring& turnover);

 private:
  void InitZhishuData();
  void BuildIndexRows();
  // Puts each index text that changed on its button, sized to the text.
  void ApplyIndexTexts();
  // Whether the index font's ten digits measure alike alone and beside their neighbours, so a
  // text that changed only in its digits keeps its width; checked again when the fonts change.
  bool DigitsShareOneWidth();
  void ScrollStep();
  bool OnLayoutTimer(DuiLib::TNotifyUI* msg);
  void OnLayoutPosChanged();
  // Puts the current row (and, mid-slide, the next one) where the slide offset has them.
  void PlaceRows();
  bool OnZhishuBtnNotify(DuiLib::TNotifyUI* msg);

  std::unique_ptr<MainPanelStatusModel> model_;
  DuiLib::CContainerUI* container_ = nullptr;
  DuiLib::CControlUI* current_row_ = nullptr;
  DuiLib::CControlUI* next_row_ = nullptr;
  bool active_ = false;
  bool several_rows_ = false;
  bool animation_started_ = false;
  bool roll_timer_on_ = false;
  bool sliding_ = false;
  bool roll_locked_ = false;
  bool placing_ = false;
  int row_height_ = 0;
  int slide_offset_ = 0;
  std::vector<int> row_sizes_;
  DuiLib::CControlUI* icon_ = nullptr;
  DuiLib::CControlUI* label_ = nullptr;
  std::unique_ptr<ReconnectionFrame> popup_;
  DuiLib::CControlUI* watching_button_ = nullptr;
  int last_market_status_ = 0;
  std::wstring texts_[ZHISHU_TYPE_CONUT];
  // What each index button shows now, and the text with its digits all '0' (its width class).
  struct Applied {
    DuiLib::CControlUI* button = nullptr;
    std::wstring text;
    std::wstring width_class;
  };
  Applied applied_[ZHISHU_TYPE_CONUT];
  bool digits_checked_ = false;
  bool digits_box_fonts_ = false;
  uint32_t digits_generation_ = 0;
  bool digits_share_width_ = false;
};
