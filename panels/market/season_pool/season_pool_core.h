// SeasonPoolCore: the part of a season stock-pool page that does not depend on whose pool it is.
// It asks the service for the last reporting seasons, fills the season picker, runs the season's
// statistics files through their md5 gate, shows the page's pool grid, binds the day K-line and
// intraday chart to the selected stock and lists the holders behind the pool's figure of it, and
// hands a season's stocks to the visual stock picking. The page keeps the stocks it read, its pool
// choice, its grid model and its messages; the core calls back for those.
//
// Thread safety: UI thread only; the web replies and the window states arrive there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "data_center/structs/records.h"
#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/longhubang/shown_grid_model.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CKLineChartPanelUI;
class GridListDataModel;
namespace DuiLib {
class CComboUI;
class CListUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace season_pool {

// The page's names of its holder lists (pool 0 holding, 1 adding, 2 entering) and their tab.
struct HolderListNames {
  const wchar_t* summary_tab;
  const wchar_t* lists[3];
};

// Where a pool's seasons are kept and fetched.
struct SeasonFiles {
  market_common::StatFamily family;
  std::string remote_time_file;
  std::wstring page_name;  // the class name in log lines
  std::function<std::string(const data_web_signal::CirHolderSeason& season)> data_file;
  std::function<std::string(int slot)> time_file;
};

// What the core asks of the page.
struct SeasonHooks {
  // A new season list: the stocks of the season read before go.
  std::function<void()> clear;
  // Reads the season file at |xml_path| (maybe missing or unreadable) into the page's stocks.
  std::function<void(int slot, const std::wstring& xml_path)> read;
  // Shows the pool grid of the stocks held (through ShowGrid).
  std::function<void()> show;
};

class SeasonPoolCore : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kMaxSeasons = 8;
  static constexpr const wchar_t* kFocusNotify = L"sethqbjgridfocus";
  static constexpr const wchar_t* kHoldItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/cir_holder_hold_item.xml";
  static constexpr const wchar_t* kAddHoldItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/cir_holder_add_hold_item.xml";
  // What "retry_load" repeats.
  enum class RetryStage { kNone, kSeasons, kFiles };

  SeasonPoolCore(SeasonFiles files, SeasonHooks hooks);
  ~SeasonPoolCore() override;
  SeasonPoolCore(const SeasonPoolCore&) = delete;
  SeasonPoolCore& operator=(const SeasonPoolCore&) = delete;

  // The roles of the page's layout the core holds.
  std::vector<page_kit::RoleBinding> Roles(const HolderListNames& names);
  // Once the roles are bound: the charts report to |listener|, the grid sorts by |sort_column|
  // descending, the charts and the grid follow the page's visibility and the window's states, and
  // the season list is asked for.
  void Start(page_kit::KitPage* page, IChartInfoChangedInterface* listener, int sort_column);
  // The "KLineChartPanel" controls of the layout.
  static DuiLib::CControlUI* CreateChart(const wchar_t* class_name);

  void RequestSeasons();
  // Season slot |slot| becomes the current one and its files are checked (also the current one
  // again).
  void SelectSeason(int slot);
  void Retry();
  // The content page with |model| in the grid, focused while the page is shown.
  void ShowGrid(GridListDataModel* model, int frozen_columns);
  // The charts follow the stock; with |holders| the list of pool |pool| shows them.
  void ShowHolders(int16_t market, const std::string& code,
                   const std::map<std::string, PoolHolderFigures>* holders, int pool);
  // Hands |stocks| (the whole season) to the visual stock picking; none, and the user is told.
  void ImportToVisualPick(const std::vector<data_center::structs::StkInfo>& stocks);
  // The page's focus notification came: the grid's current row again, while shown.
  void OnFocusNotify();

  int season() const { return season_; }
  const std::vector<data_web_signal::CirHolderSeason>& seasons() const { return seasons_; }
  RetryStage retry_stage() const { return retry_stage_; }
  int64_t seasons_request_id() const { return seasons_request_id_; }
  market_common::StatFileGate* gate() const { return gate_.get(); }
  CGridCtrlUI* grid() const { return grid_; }

 private:
  struct Alive {
    SeasonPoolCore* core = nullptr;
  };
  void OnSeasonsReply(bool ok, const data_web_signal::GetCirHolderSeasonsRsp& reply);
  void MakeGate();
  void FillSeasonPicker();
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  void SetChartsVisible(bool visible);
  void OnMainWndState(int state, HWND window);

  SeasonFiles files_;
  SeasonHooks hooks_;
  page_kit::KitPage* page_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CComboUI* picker_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CTabLayoutUI* summary_tab_ = nullptr;
  DuiLib::CListUI* lists_[3] = {};

  std::vector<data_web_signal::CirHolderSeason> seasons_;
  int season_ = 0;
  // The season the page's stocks are of (-1: none).
  int parsed_season_ = -1;
  RetryStage retry_stage_ = RetryStage::kNone;
  int64_t seasons_request_id_ = 0;
  longhubang::ShownGridModel shown_grid_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  platform::ThreadChecker thread_checker_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderSeasonsRsp> seasons_replies_;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace season_pool
