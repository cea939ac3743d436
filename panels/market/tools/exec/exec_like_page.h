// MarketHuShenToolExecLikePanel: the followed stocks of the executives' pages, sub-page type 4 of
// the executives' container. It lists the entries of LikeMap in a quote grid, shows the selected
// stock's K-line chart and lists that stock's executives' holding changes over a span (30, 60,
// 90 or 180 days) ending at the picked trading day. The follow menu on a row adds the stock to
// or removes it from the watch-list, or unfollows it.
//
// The list is read from LikeMap anew each time the page is shown, so follows made on the pool
// pages appear on return. Nothing is asked for the holding changes until a row is selected.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "platform/sigslot/sigslot.h"

class CGridCtrlUI;
struct GridMenuCommand;
class CKLineChartPanelUI;
class DataWeb;
class GridModelExecLikeStock;
class GridModelExecPositionChg;

namespace DuiLib {
class CDateTimeExUI;
}

namespace exec_pages {

class MarketHuShenToolExecLikePanel : public page_kit::KitPageWith<>, public sigslot::has_slots<> {
 public:
  static constexpr int kSubPageType = 4;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_like_panel.xml";
  // The items of "tab_main".
  static constexpr int kTabContent = 0;
  static constexpr int kTabLoading = 1;
  static constexpr int kTabNothingFollowed = 2;
  static constexpr int kTabFailed = 3;

  explicit MarketHuShenToolExecLikePanel(const PageCreateContext& context);
  ~MarketHuShenToolExecLikePanel() override;

  GridModelExecLikeStock* like_model() const { return like_model_; }
  GridModelExecPositionChg* changes_model() const { return changes_model_; }
  CKLineChartPanelUI* kchart() const { return kchart_; }
  int day_type() const { return day_type_; }
  int32_t deadline() const { return deadline_; }

 private:
  struct Receivers;
  // What the page's show and hide reach; the page clears it when it goes.
  struct ShownHook {
    MarketHuShenToolExecLikePanel* page = nullptr;
  };

  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  bool OnGridNotify(void* param);
  void OnMenu(const GridMenuCommand& command);
  void RequestDayList();
  void OnDayList(bool ok, const std::vector<int32_t>& days);
  void ShowLiked();
  void SelectStock(int16_t market, const std::string& code);
  void RequestChanges();
  void Unfollow(const std::string& content);
  void OnUnfollowed(bool ok, const std::string& content);
  void ShowBox(const std::wstring& text, int icon);
  void PostRefusal(int result);
  void OnShown();
  void OnHidden();
  void FocusGrid();
  void OnMainWndState(int state, HWND window);

  DataWeb* web_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CGridCtrlUI* exec_grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  GridModelExecLikeStock* like_model_ = nullptr;       // the grid's current one
  GridModelExecPositionChg* changes_model_ = nullptr;  // the change grid's current one
  bool shown_ = false;
  bool days_loaded_ = false;
  int32_t deadline_ = 0;
  int day_type_ = 7;
  std::string code_;
  int64_t day_list_id_ = 0, changes_id_ = 0, unfollow_id_ = 0;
  std::shared_ptr<ShownHook> hook_ = std::make_shared<ShownHook>();
  std::unique_ptr<Receivers> receivers_;  // last: its replies stop first

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace exec_pages
