// MarketHushenHangqingZJPHPanel, the fund-ranking page: for a trading date chosen in the date
// picker, three rankings of stocks by main-force net buying over 1, 3 and 5 days, each in a
// common grid fed by GridModelZJPH. The rankings come from one daily file that the page
// downloads (the content host first, then the data server), keeps in the application-data
// folder and reads once per date into its cache. The tab shows the grids (item 0), loading
// (item 1) or a failed download with its retry button (item 3).
//
// Start-up takes the newest trading day; when its file is not on disk the page asks for it and
// fills the date picker once the reply came, without that day when the download failed (so the
// page shows the day before). A date shown before comes from the cache, touching neither disk
// nor network; "retry_load" and "refresh_btn" always download the current date's file again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "panels/market/overview/ranking/fund_ranking_cache.h"
#include "platform/threading/thread_checker.h"

class CCommonGridUI;
namespace DuiLib {
class CDateTimeExUI;
}

namespace market_overview {

class MarketHushenHangqingZJPHPanel : public MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 12;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_hangqing_panel/market_hushen_hangqing_zjph_panel.xml";
  // Items of "zjph_tab".
  static constexpr int kGridsItem = 0;
  static constexpr int kLoadingItem = 1;
  static constexpr int kFailedItem = 3;
  // What the explanation link is opened with; the default is the shell's "open", maximised.
  using LinkOpener = std::function<void(const std::wstring& link)>;

  explicit MarketHushenHangqingZJPHPanel(const PageCreateContext& context);
  ~MarketHushenHangqingZJPHPanel() override;

  // The date whose rankings are shown or asked for (yyyymmdd).
  int32_t current_date() const { return current_date_; }
  void SetLinkOpener(LinkOpener opener) { open_link_ = std::move(opener); }
  // An explanation was asked for and its reply has not come yet.
  bool explain_pending() const { return explain_request_ != 0; }

  // Downloads the current date's file again (the "retry_load" and "refresh_btn" action).
  void RequestRankingFile();

 private:
  struct Receivers;
  struct OneDayFeed;

  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  std::wstring LocalPath(int32_t date) const;
  void LoadInitialDate();
  void ShowDate();
  void ParseRankingFile(const std::wstring& path, int32_t date);
  void SetGridModels();
  void EnablePicker(bool on);
  void OnFileRsp(bool ok, const std::wstring& local_path);
  void OnJumpToDetail();
  void OnExplainRsp(bool ok, const std::string& link);
  bool OnGridNotify(CCommonGridUI* sender, void* param);

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectDate(DuiLib::TNotifyUI& msg);
  void OnRequestClick(DuiLib::TNotifyUI& msg);
  void OnJumpClick(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  CCommonGridUI* grids_[3] = {nullptr, nullptr, nullptr};
  int32_t current_date_ = 0;
  FundRankingCache cache_;
  int64_t file_request_ = 0;
  int64_t explain_request_ = 0;
  bool first_load_ = false;
  LinkOpener open_link_;
  std::unique_ptr<Receivers> receivers_;
  std::shared_ptr<OneDayFeed> feed_;
  platform::ThreadChecker thread_checker_;
};

// Opens |link| with the shell when it is an http or https address; anything else (a file: or
// program path from a reply) opens nothing. True when it was handed on.
bool OpenWebLinkOnly(const std::wstring& link, const std::function<void(const std::wstring&)>& open);

}  // namespace market_overview
