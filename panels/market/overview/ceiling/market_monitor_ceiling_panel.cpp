/*
 * Carries a picked trading day through to three filtered stock grids. OnSelectDate fixes the date
 * and live mode, LoadKind finds each kind's rows or asks for a download, and the reply reaches
 * ParseLimitUpFile through OnFileRsp. Parsed rows go into lists_, and ShowKind is the one place
 * that filters them into a grid and sets its count label. The filters therefore work again from
 * stored rows, while the timer and the retry button enter at RequestKindFile. Since current_date_,
 * live_ and kind_ are shared by all these steps, they must be set before a load starts.
 */
#include "panels/market/overview/ceiling/market_monitor_ceiling_panel.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/hq_settings.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/overview/ranking/limit_up_settings.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_monitor_ceiling.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/number_text.h"
#include "webapi/web_records.h"

namespace market_overview {
namespace {

// Indexed by kind in the same order as grids_ and kind_options_; %d takes the number of rows left
// after the filters.
constexpr const wchar_t* kLabelPatterns[kLimitUpKinds] = {L"涨停板(%d)", L"连续涨停(%d)", L"涨停打开(%d)"};
constexpr const wchar_t* kFailedLabels[kLimitUpKinds] = {L"涨停板(---)", L"连续涨停(---)", L"涨停打开(---)"};
// OnFileRsp drops a reply whose file name lacks this word. Its closing underscore also guarantees
// that the search for the last underscore there finds one.
constexpr const wchar_t* kFileReplyWord = L"up_lmt_moni_";
// The kinds an announced date loads, in this order.
constexpr int kLoadOrder[kLimitUpKinds] = {1, 2, 0};

// True for a regular file only, so a directory of that name counts as absent and LoadKind goes on
// to a download.
bool FileExists(const std::wstring& path) {
  struct stat st {};
  return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct MarketMonitorCeilingPanel::Receivers {
  explicit Receivers(MarketMonitorCeilingPanel* page)
      : files(ui_data::web_answers::GetFileCdnFirst{},
              [page](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
                page->OnFileRsp(ok, rsp.fileName, rsp.localPath);
              }) {
    // Up to three downloads are out after a date change; each reply names its file.
    files.TakeEveryRecord();
  }
  ui_data::WebReceiverOf<ui_data::web_answers::GetFileCdnFirst> files;
};

// The grids' models take live quotes while the page is shown. Kept by the kit with the page's
// feeds, whose hide runs after the page's own members have gone.
struct MarketMonitorCeilingPanel::Feeds {
  CCommonGridUI* grids[kLimitUpKinds] = {nullptr, nullptr, nullptr};
  bool shown = false;
  // Null while the grid is missing, has no inner grid or has not been given its first list; Run
  // then skips it.
  static GridModelMonitorCeiling* ModelOf(CCommonGridUI* grid) {
    GridCtrl* inner = grid ? grid->GetGrid() : nullptr;
    return inner ? dynamic_cast<GridModelMonitorCeiling*>(inner->GetDataModel()) : nullptr;
  }
  // Remembers the state as well as applying it: a model that ShowKind makes later reads shown to
  // know whether to start its quotes.
  void Run(bool on) {
    shown = on;
    for (CCommonGridUI* grid : grids) {
      GridModelMonitorCeiling* model = ModelOf(grid);
      if (!model) continue;
      if (on) {
        model->StartGetData();
      } else {
        model->StopGetData();
      }
    }
  }
};

// Clicks and selection changes are routed by message type alone, so each handler has to check the
// sender itself.
DUI_BEGIN_MESSAGE_MAP(MarketMonitorCeilingPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"select_datetime", MarketMonitorCeilingPanel::OnSelectDate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketMonitorCeilingPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketMonitorCeilingPanel::OnFilterChanged)
DUI_END_MESSAGE_MAP()

MarketMonitorCeilingPanel::MarketMonitorCeilingPanel(const PageCreateContext& context)
    : MarketPageOf(context, kLayout,
                   MarketPageSpec{"MarketMonitorCeilingPanel", L"[MarketMonitorCeilingPanel] 创建“涨停监控”窗格失败！！！",
                                  L"", L"setmarketgridfocus", 2}),
      max_bytes_(ReadLimitUpMaxBytes(data_center::ServerIniPath())),
      receivers_(std::make_unique<Receivers>(this)) {
  SetName(L"market_monitor_ceiling_container");
  // Every download is given a path under this folder, so the folder is made before the first
  // request can go out.
  data_center::MakeDirectories(WideToUtf8(LimitUpLocalFolder(GetAppDataDir())).c_str());
}

MarketMonitorCeilingPanel::~MarketMonitorCeilingPanel() {
  // The timer was set with this page as its control, so it is removed before the page's address
  // becomes invalid.
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kTimerId);
}

std::vector<page_kit::RoleBinding> MarketMonitorCeilingPanel::Roles() {
  // The tab and the date picker are used without null checks, so they are bound as plain roles.
  // The optional ones may stay null, and code that dereferences them has to test first.
  return {
      page_kit::Role("tab", L"monitor_tab", &tab_),
      page_kit::Role("date", L"select_datetime", &picker_),
      page_kit::OptionalRole("grid_ztb", L"grid_ztb", &grids_[0]),
      page_kit::OptionalRole("grid_lxzt", L"grid_lxzt", &grids_[1]),
      page_kit::OptionalRole("grid_ztdk", L"grid_ztdk", &grids_[2]),
      page_kit::OptionalRole("op_ztb", L"op_ztb", &kind_options_[0]),
      page_kit::OptionalRole("op_lxzt", L"op_lxzt", &kind_options_[1]),
      page_kit::OptionalRole("op_ztdk", L"op_ztdk", &kind_options_[2]),
      page_kit::OptionalRole("op_filter_st", L"op_filter_st", &filters_[0]),
      page_kit::OptionalRole("op_filter_kcb", L"op_filter_kcb", &filters_[1]),
      page_kit::OptionalRole("op_filter_cxg", L"op_filter_cxg", &filters_[2]),
      page_kit::OptionalRole("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
  };
}

bool MarketMonitorCeilingPanel::InitControls() {
  bool complete = true;
  // All or nothing: one missing grid or option leaves every grid without Init and the page without
  // its own listener, through which timer ticks and grid selections arrive.
  for (int kind = 0; kind < kLimitUpKinds; ++kind) complete = complete && grids_[kind] && kind_options_[kind];
  if (complete) {
    kind_options_[0]->Selected(true, false);
    for (CCommonGridUI* grid : grids_) {
      grid->Init(GetManager(), this);
      grid->SetMenuLayout(kMenuLayout);
    }
    // Keyed apart from the base's own listener, which holds the page's address.
    OnNotify.Add(&lists_, [this](void* param) { return OnOwnNotify(param); });
  }
  BindChart(fchart_, 100);
  BindChart(kchart_, 0);
  // Set up before LoadTradeDays, because picking a day can run straight through to ShowKind, which
  // reads feeds_->shown.
  feeds_ = std::make_shared<Feeds>();
  for (int kind = 0; kind < kLimitUpKinds; ++kind) feeds_->grids[kind] = grids_[kind];
  Feeds* feeds = feeds_.get();
  // The callbacks capture a plain pointer, so the shared pointer handed over as the last argument
  // is what keeps the object alive for them.
  Follow([feeds] { feeds->Run(true); }, [feeds] { feeds->Run(false); }, feeds_);
  LoadTradeDays();
  // Matters when no day was offered: the date then follows the picker although nothing was loaded.
  current_date_ = picker_->GetSelectDate();
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SetTimer(this, kTimerId, kTimerMs);
  return true;
}

void MarketMonitorCeilingPanel::LoadTradeDays() {
  picker_->futureDisabled = false;
  const std::vector<int32_t> offered = LimitUpOfferedDays(TradeDayMgr::GetInstance()->m_tradeDates);
  for (int32_t day : offered) {
    SYSTEMTIME d{};
    // Splits yyyymmdd: 20240105 / 10000 gives 2024, 20240105 / 100 % 100 gives 1, and 20240105 %
    // 100 gives 5.
    d.wYear = static_cast<WORD>(day / 10000);
    d.wMonth = static_cast<WORD>(day / 100 % 100);
    d.wDay = static_cast<WORD>(day % 100);
    picker_->enabledDays.push_back(d);
  }
  // Selecting the newest day announces it, and OnSelectDate loads its three lists; with no day
  // offered nothing is announced.
  if (!offered.empty()) picker_->PickDate(offered.back() / 10000, offered.back() / 100 % 100, offered.back() % 100);
}

std::wstring MarketMonitorCeilingPanel::LocalPath(const std::wstring& file_name) const {
  return LimitUpLocalFolder(GetAppDataDir()) + file_name;
}

void MarketMonitorCeilingPanel::OnSelectDate(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Another page's picker of the same name is no concern of this one.
  if (msg.pSender != picker_) return;
  current_date_ = picker_->GetSelectDate();
  // Settled before the loads below, since LoadKind, RequestKindFile and ShowKind all read live_ to
  // choose between the live list and a dated one.
  live_ = false;
  const std::vector<int>& days = TradeDayMgr::GetInstance()->m_tradeDates;
  // Live needs the newest known trading day, and one not before the startup date. With a newest
  // day of 20240105, a startup date of 20240105 makes it live, while a startup date of 20240106
  // makes it an ordinary dated day.
  if (!days.empty() && current_date_ >= data_center::StartupDate() && current_date_ == days.back()) live_ = true;
  for (int kind : kLoadOrder) LoadKind(kind);
}

void MarketMonitorCeilingPanel::LoadKind(int kind) {
  // The live list keeps changing during the day, so neither stored rows nor a local file may stand
  // in for a download.
  if (live_) {
    RequestKindFile(kind);
    return;
  }
  if (lists_.HoldsDate(kind, current_date_)) {
    ShowKind(kind);
    return;
  }
  const std::wstring path = LocalPath(LimitUpDatedFileName(kind, current_date_));
  if (FileExists(path)) {
    ParseLimitUpFile(path, current_date_);
    return;
  }
  RequestKindFile(kind);
}

// Sends the request and returns; the rows arrive later through OnFileRsp. A kind outside the range
// is ignored.
void MarketMonitorCeilingPanel::RequestKindFile(int kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (kind < 0 || kind >= kLimitUpKinds) return;
  HttpRequestFileCDNFirstInfo info;
  if (live_) {
    info.fileName = LimitUpLiveFileName(kind);
    info.path = LimitUpLiveRemotePath(info.fileName);
    info.cdnFirst = false;
  } else {
    tab_->SelectItem(kLoadingItem);
    info.fileName = LimitUpDatedFileName(kind, current_date_);
    info.path = LimitUpDatedRemotePath(info.fileName);
    info.cdnFirst = true;
  }
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  info.id = web->NextRequestId();
  // For a dated file this is the same path LoadKind tests, so a day already saved there can be
  // read without another download.
  info.localPath = LocalPath(info.fileName);
  file_request_ = info.id;
  web->GetFileCdnFirst(info);
}

void MarketMonitorCeilingPanel::OnFileRsp(bool ok, const std::wstring& file_name, const std::wstring& local_path) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (file_name.find(kFileReplyWord) == std::wstring::npos) return;
  if (!ok) {
    // A failure of any one file switches the tab and blanks all three counts. The stored rows
    // stay, and a later good reply brings the grids back and restores its own kind's label through
    // ShowKind.
    tab_->SelectItem(kFailedItem);
    for (int kind = 0; kind < kLimitUpKinds; ++kind) {
      if (kind_options_[kind]) kind_options_[kind]->SetText(kFailedLabels[kind]);
    }
    return;
  }
  // The number after the last underscore is the date the rows are stored under.
  const size_t underscore = file_name.rfind(L'_');
  ParseLimitUpFile(local_path, SafeStoi(file_name.substr(underscore + 1)));
}

void MarketMonitorCeilingPanel::ParseLimitUpFile(const std::wstring& path, int32_t date) {
  // A path that names no known kind gives a negative value and is dropped before anything is read.
  const int kind = LimitUpKindOfPath(path);
  if (kind < 0) return;
  LimitUpFile file = ReadLimitUpFileAt(kind, path, date, max_bytes_);
  // A file without its header (unreadable, refused or empty at the top) changes no list; the
  // grids come back in place of the loading item its request showed, with what they held.
  if (!file.has_header) {
    if (tab_->GetCurSel() == kLoadingItem) tab_->SelectItem(kGridsItem);
    return;
  }
  // Rows are filed under the date of their own file, whereas ShowKind asks for the current date. A
  // late reply for a day the user has left is therefore not stored as the current day's list.
  lists_.Store(kind, date, std::move(file.rows));
  ShowKind(kind);
}

// A filter option missing from the layout counts as not selected.
LimitUpFilters MarketMonitorCeilingPanel::SelectedFilters() const {
  LimitUpFilters filters;
  filters.no_st = filters_[0] && filters_[0]->IsSelected();
  filters.no_star = filters_[1] && filters_[1]->IsSelected();
  filters.no_new = filters_[2] && filters_[2]->IsSelected();
  return filters;
}

// Safe to repeat for the same kind: it reads the stored rows, filters them afresh and replaces
// what the grid and label show.
void MarketMonitorCeilingPanel::ShowKind(int kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (kind < 0 || kind >= kLimitUpKinds) return;
  tab_->SelectItem(kGridsItem);
  CCommonGridUI* grid = grids_[kind];
  GridCtrl* inner = grid ? grid->GetGrid() : nullptr;
  if (!inner) return;
  LimitUpStockFacts facts;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Answers -1 for a stock the store does not know, so that it carries no real security type into
  // the filter.
  facts.security_type = [store](short market, const std::string& code) {
    data_center::MarketCodeInfo info;
    return store->GetMarketCodeInfo(market, code, info) ? static_cast<int>(info.shtType) : -1;
  };
  // Answers 0 when the store holds no finance record, meaning the listing date is unknown.
  facts.listing_date = [store](short market, const std::string& code) {
    data_center::CWDataItem finance;
    return store->GetCWData(market, code, finance) ? finance.iListDate : 0;
  };
  // Today's date goes in because the new-listing filter measures a stock's age from today, not
  // from the day on view.
  const std::vector<CeilingStockItem> rows =
      FilterLimitUpRows(lists_.Rows(kind, live_, current_date_), SelectedFilters(), facts, GetTodayInt());
  counts_[kind] = static_cast<int>(rows.size());
  if (auto* model = dynamic_cast<GridModelMonitorCeiling*>(inner->GetDataModel())) {
    // Taken before UpdateData replaces the rows. The stock is then looked up again by code and
    // market, so the selection follows the stock and not its row number; the row is -1 if nothing
    // was selected or the stock has gone.
    const auto current = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(grid->GetCurRow()));
    model->UpdateData(kind, live_, rows);
    const int row = current ? model->FindRow(WideToAnsi(current->code), current->market) : -1;
    inner->SelectRow(row, -1, false);
    inner->Invalidate();
  } else {
    // The grid has no model of this type until its first list arrives.
    auto* fresh = new GridModelMonitorCeiling;
    fresh->SetData(kind, live_, rows);
    inner->setDataModel(fresh, true, 1);
    // Feeds::Run reaches only the models that exist when the page is shown, so one made afterwards
    // must start its own quotes.
    if (feeds_ && feeds_->shown) fresh->StartGetData();
  }
  if (DuiLib::COptionUI* option = kind_options_[kind])
    option->SetText(platform::FormatW(kLabelPatterns[kind], counts_[kind]).c_str());
}

// Controls are told apart by address, not name: other pages of the window use the same names.
void MarketMonitorCeilingPanel::OnFilterChanged(DuiLib::TNotifyUI& msg) {
  // The null test comes first because a missing filter is a null entry in filters_ and would match
  // a null sender.
  if (!msg.pSender || std::find(std::begin(filters_), std::end(filters_), msg.pSender) == std::end(filters_)) return;
  // All three kinds are filtered again, the hidden ones too, so that every option's count agrees
  // with the filters.
  for (int kind = 0; kind < kLimitUpKinds; ++kind) ShowKind(kind);
}

void MarketMonitorCeilingPanel::OnClick(DuiLib::TNotifyUI& msg) {
  // Without this a null sender would equal a missing retry_ or kind option.
  if (!msg.pSender) return;
  if (msg.pSender == retry_) {
    // Goes straight to a download, past the stored rows and the local file that LoadKind would
    // accept.
    RequestKindFile(kind_);
    return;
  }
  for (int kind = 0; kind < kLimitUpKinds; ++kind) {
    if (msg.pSender == kind_options_[kind]) SwitchKind(kind);
  }
}

void MarketMonitorCeilingPanel::SwitchKind(int kind) {
  // Choosing the kind already on view changes nothing, so the charts are not set again.
  if (kind == kind_ || kind < 0 || kind >= kLimitUpKinds) return;
  kind_ = kind;
  for (int k = 0; k < kLimitUpKinds; ++k) {
    if (grids_[k]) grids_[k]->SetVisible(k == kind);
  }
  CCommonGridUI* grid = grids_[kind];
  if (!grid) return;
  const auto row = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(grid->GetCurRow()));
  // With no current row the charts keep the stock they had.
  if (row) PointChartsAt(row->market, WideToAnsi(row->code));
}

void MarketMonitorCeilingPanel::PointChartsAt(int16_t market, const std::string& code) {
  const std::wstring wide = AnsiToWide(code);
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart) chart->SetStock(market, wide, true, kNewestDate, 0);
  }
}

// Returns true on each path, because a DuiLib event source stops calling its remaining listeners
// at the first false, and the base has one here too.
bool MarketMonitorCeilingPanel::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == DUI_MSGTYPE_TIMER) {
    if (msg->wParam == kTimerId) OnTimer();
  } else if (msg->sType == L"stockitemselected") {
    CCommonGridUI* shown = grids_[kind_];
    if (!shown) return true;
    data_center::structs::StkInfo stock;
    // The notice carries the stock as a 32-bit security id, which is unpacked into market and code
    // to compare with the grid's row.
    data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(msg->wParam));
    // Every grid names its selection to the page, the hidden ones too when their list comes:
    // only the shown grid's current row moves the charts.
    const auto row = std::static_pointer_cast<HQRowIndex>(shown->GetRowUserData(shown->GetCurRow()));
    if (!row || row->market != stock.market || WideToAnsi(row->code) != stock.code) return true;
    PointChartsAt(stock.market, stock.code);
  } else if (msg->sType == L"menu_check_tc") {
    ShowThemeFrame(static_cast<int32_t>(msg->wParam));
  }
  return true;
}

void MarketMonitorCeilingPanel::OnTimer() {
  if (!live_) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Hours and minutes as one number: 09:00 gives 900 and 15:30 gives 1530, both inside the window,
  // while 08:59 gives 859 and 15:31 gives 1531, both outside.
  const int hhmm = now.wHour * 100 + now.wMinute;
  if (hhmm < 900 || hhmm > 1530) return;
  // Refreshes only the kind on view; the other two keep their rows until a date is picked again.
  RequestKindFile(kind_);
}

void MarketMonitorCeilingPanel::ShowThemeFrame(int32_t security_id) {
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(security_id);
  std::string name;
  // The result is not tested, so a stock the store cannot find still opens the window, with name
  // as the call left it.
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
  DuiLib::CPaintManagerUI* manager = GetManager();
  market_common::ShowThmrSstcFrame(manager ? manager->GetPaintWindow() : nullptr, stock.market, stock.code, name);
}

}  // namespace market_overview
