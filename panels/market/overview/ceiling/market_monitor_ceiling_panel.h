// MarketMonitorCeilingPanel, the limit-up monitor: for a trading day chosen in the date picker,
// three lists in switchable grids (the stocks at the daily limit, those on consecutive limit-up
// days, those whose limit opened again) beside a daily K-line and an intraday chart of the
// selected stock. Past days come from dated files (the cache, then the local folder, then the
// content host); the current trading day comes from live files on the data server, downloaded
// at every load and again every 30 s between 09:00 and 15:30 local time. Three filters drop ST
// names, STAR-market stocks and stocks listed within the last year; each list option shows how
// many rows are left. A grid's menu shows the themes of a stock.
//
// The tab shows the grids (item 0), loading (item 1) or a failed download with its retry
// button (item 2). A file above the size cap is refused with one line; the page keeps what it
// showed.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "panels/market/overview/ranking/limit_up_lists.h"
#include "platform/threading/thread_checker.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}

namespace market_overview {

class MarketMonitorCeilingPanel : public MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 81;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_juece_panel/market_monitor_ceiling_panel.xml";
  static constexpr const wchar_t* kMenuLayout = L"menu_layout/menu_star.xml";
  static constexpr UINT kTimerId = 75218;
  static constexpr UINT kTimerMs = 30000;
  // Items of "monitor_tab".
  static constexpr int kGridsItem = 0;
  static constexpr int kLoadingItem = 1;
  static constexpr int kFailedItem = 2;

  explicit MarketMonitorCeilingPanel(const PageCreateContext& context);
  ~MarketMonitorCeilingPanel() override;

  int current_kind() const { return kind_; }
  int32_t current_date() const { return current_date_; }
  bool live() const { return live_; }
  // The rows left after the filters when |kind| was last shown.
  int count(int kind) const { return kind >= 0 && kind < kLimitUpKinds ? counts_[kind] : 0; }

  // The kind's list of the current date: live, it is downloaded; otherwise from the cache, the
  // local folder or a download, in that order.
  void LoadKind(int kind);
  // The kind's stored rows of the current date (or live), filtered, into its grid and label.
  void ShowKind(int kind);
  // Downloads the kind's file: the live file silently, a dated one with the loading item shown.
  void RequestKindFile(int kind);
  // Reads the file at |path| (its kind from its name) as |date|'s rows, 0 for the live list.
  void ParseLimitUpFile(const std::wstring& path, int32_t date);
  // Shows the kind's grid and points the charts at its current row; nothing for the current kind.
  void SwitchKind(int kind);
  // The themes window of the stock of a 32-bit security id.
  void ShowThemeFrame(int32_t security_id);

 private:
  struct Receivers;
  struct Feeds;

  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  void LoadTradeDays();
  std::wstring LocalPath(const std::wstring& file_name) const;
  void OnFileRsp(bool ok, const std::wstring& file_name, const std::wstring& local_path);
  bool OnOwnNotify(void* param);
  void OnTimer();
  void PointChartsAt(int16_t market, const std::string& code);
  LimitUpFilters SelectedFilters() const;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectDate(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnFilterChanged(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  CCommonGridUI* grids_[kLimitUpKinds] = {nullptr, nullptr, nullptr};
  DuiLib::COptionUI* kind_options_[kLimitUpKinds] = {nullptr, nullptr, nullptr};
  DuiLib::COptionUI* filters_[3] = {nullptr, nullptr, nullptr};
  DuiLib::CButtonUI* retry_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  int kind_ = 0;
  int32_t current_date_ = 0;
  bool live_ = true;
  int counts_[kLimitUpKinds] = {0, 0, 0};
  int64_t file_request_ = 0;
  uint64_t max_bytes_;
  LimitUpLists lists_;
  std::unique_ptr<Receivers> receivers_;
  std::shared_ptr<Feeds> feeds_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace market_overview
