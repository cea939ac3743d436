/*
 * Runs the page that plots a day's sectors as stars and shows details of the one selected. A file,
 * downloaded or already on disk, is parsed into current_, and ShowSectors passes that list on to
 * the chart, the member grid, the labels, the news view and the overlap tiles. Real time repeats
 * the download on a timer; history looks in a per-day cache and on disk before it asks the server.
 * The selected sector and day_ are shared by nearly every step, so they are set before the
 * functions that show or load anything. Events come in through the message map, listeners on the
 * controls and the controller's quote callback.
 */
#include "panels/market/picking/starchart/market_thmr_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/native_path.h"
#include "base/util/param_template.h"
#include "charts/common/price_color.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/hq_settings.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/trade_date.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/picker_records.h"
#include "panels/market/picking/feeds/star_chart_file.h"
#include "platform/respack/string_bundle.h"
#include "shell/page_tag_handler.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/subject_star_panel_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/star_chart_model.h"
#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "panels/market/picking/starchart/sector_overlap.h"
#include "ui/controls/msg_box.h"
#include "ui/search_windows/search_edit_ui.h"
#include "webapi/data_web.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {

// The market number under which this page looks up sectors, as opposed to stocks.
constexpr int16_t kSectorMarket = 8;
constexpr const wchar_t* kNoValue = L"---";
constexpr const wchar_t* kNoValueColour = L"#FFBCBFC4";
constexpr const wchar_t* kRealtimeFile = L"sector_star_chart.txt";
constexpr const wchar_t* kRealtimePath = L"/DataFile/sector_star_chart.txt";
constexpr const wchar_t* kHistoryFolder = L"/KData/sector_star_chart/";
// The detail view's reserved value that keeps the chart period.
constexpr int kKeepPeriod = 18;

// The same name serves on the server and in the local folder, which is how LoadHistoryDay finds an
// earlier download. Day 20240315 gives sector_star_chart_20240315.txt.
std::wstring HistoryFileName(int32_t day) { return L"sector_star_chart_" + std::to_wstring(day) + L".txt"; }

// Tests by opening for reading, so an empty file counts as present; LoadHistoryDay deals with that
// by checking what the parse gave.
bool FileExists(const std::wstring& path) {
  FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Empty text stands for no value and shows grey dashes. A null colour leaves the label's present
// colour alone, and a null label is skipped.
void ShowOrBlank(DuiLib::CLabelUI* label, const std::wstring& text, const wchar_t* colour) {
  if (!label) return;
  if (text.empty()) {
    label->SetText(kNoValue);
    label->SetAttribute(L"textcolor", kNoValueColour);
    return;
  }
  label->SetText(text.c_str());
  if (colour) label->SetAttribute(L"textcolor", colour);
}

// The format must take exactly one double, and the result has to fit in 64 characters with its
// terminator.
std::wstring Format(const wchar_t* format, double value) {
  wchar_t buf[64];
  std::swprintf(buf, 64, format, value);
  return buf;
}

}  // namespace

// The selection entry names no control, so OnSelectChanged receives every option's change and
// sorts them by group. The other entries are bound to one control name each.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolTHMRPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolTHMRPanel::OnSelectChanged)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"thmr_setting_btn", MarketHuShenToolTHMRPanel::OnSettingBtnClick)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, L"zxsb_search_btn", MarketHuShenToolTHMRPanel::OnSearchSector)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"select_datetime", MarketHuShenToolTHMRPanel::OnDateChanged)
DUI_END_MESSAGE_MAP()

MarketHuShenToolTHMRPanel::MarketHuShenToolTHMRPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      controller_(std::make_unique<CMarketThmrController>()),
      days_(picker::kSectorStarChartRecord),
      realtime_([this](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) { OnRealtimeFile(ok, rsp); }),
      history_([this](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) { OnHistoryFile(ok, rsp); }),
      max_bytes_(starchart::ReadStarChartMaxBytes(data_center::ServerIniPath())) {
  SetName(L"market_thmr_container");
  // RequestFile names this folder as the place for its downloads, so it is made before OnCreated
  // sends the first request.
  data_center::MakeDirectories(WideToUtf8(StarChartFolder()).c_str());
}

MarketHuShenToolTHMRPanel::~MarketHuShenToolTHMRPanel() {
  // Cleared first: the show and hide callbacks given to Follow share this cell and do nothing once
  // it holds null. It is unset when OnCreated did not get that far.
  if (alive_) *alive_ = nullptr;
  StopRefresh();
  floating_.reset();
  tip_.reset();
  if (zx_web_) {
    // The web view holds this page's bare address as listener, popup handler and callback data, so
    // each is taken back while the page still exists.
    zx_web_->ClearLoadCallbacks();
    zx_web_->UnRegOnjsCallback(this);
    zx_web_->popup_handler = nullptr;
  }
  // The axis choices are written back here, not when they change; OnCreated of the next page reads
  // them again.
  UserDataMgr::GetInstance().SetThmrSettings(time_axis_, heat_axis_, change_size_);
  // The quote subscription goes with the controller's hide; the controller must not reach
  // the page's labels after this.
  controller_->SetHandler(nullptr);
}

// Ends in a slash, since callers append the file name directly.
std::wstring MarketHuShenToolTHMRPanel::StarChartFolder() { return GetAppDataDir() + L"work/thmr2/"; }

// Ties control names in the layout to member pointers. Most controls under a plain Role are used
// without a null test, while those under OptionalRole are tested before use; making a role
// optional therefore means adding tests wherever its pointer is used.
std::vector<page_kit::RoleBinding> MarketHuShenToolTHMRPanel::Roles() {
  return {
      page_kit::Role("date", L"select_datetime", &select_datetime_),
      page_kit::Role("date_layout", L"date_layout", &date_layout_),
      page_kit::Role("star_tab", L"star_tab", &star_tab_),
      page_kit::Role("info_tab", L"thmr_info_status_tab", &info_tab_),
      page_kit::Role("thmr_tab", L"thmr_tab", &thmr_tab_),
      page_kit::Role("chart", L"subjectStar", &star_),
      page_kit::Role("members", L"grid_cfg", &grid_cfg_),
      page_kit::Role("name", L"bk_name", &bk_name_),
      page_kit::Role("code", L"bk_code", &bk_code_),
      page_kit::Role("price", L"bk_price", &bk_price_),
      page_kit::Role("change", L"bk_zdf", &bk_zdf_),
      page_kit::Role("up", L"bk_up_num", &bk_up_),
      page_kit::Role("down", L"bk_down_num", &bk_down_),
      page_kit::Role("flat", L"bk_flat_num", &bk_flat_),
      page_kit::Role("news", L"zx_web", &zx_web_),
      page_kit::OptionalRole("horizontal", L"horizontal_coordinate", &horizontal_),
      page_kit::OptionalRole("vertical", L"vertical_coordinate", &vertical_),
      page_kit::OptionalRole("size", L"size_coordinate", &size_),
      page_kit::OptionalRole("header", L"tab_thmr_header", &header_tab_),
      page_kit::OptionalRole("tip", L"tip_btn", &tip_btn_),
      page_kit::OptionalRole("candidates", L"add_selefadapt_layout", &add_tiles_),
      page_kit::OptionalRole("chosen", L"selected_selefadapt_layout", &chosen_tiles_),
      page_kit::OptionalRole("overlap", L"grid_rddj", &grid_rddj_),
      page_kit::OptionalRole("search", L"rddj_search_edit", &search_edit_),
  };
}

const wchar_t* MarketHuShenToolTHMRPanel::CreateFailureText() const {
  return L"MarketHuShenToolTHMRPanel::Create创建“Themora”窗格失败！！！";
}

// Wires the controls and starts the first load. Listeners and the controller's handler are in
// place before the request goes out, and the waiting page is shown before it, so that a reply can
// only replace that page.
bool MarketHuShenToolTHMRPanel::OnCreated() {
  days_.InitDatePicker(select_datetime_, nullptr);
  star_->OnNotify.Add(this, [this](void* param) { return OnStarEvent(param); });
  InitGrid();
  controller_->SetHandler(this);
  InitOverlapPicker();
  InitWeb();
  // Keyed apart from the base's own listener, which holds the page's address.
  OnNotify.Add(&refresh_ms_, [this](void* param) { return OnPageNotify(param); });
  if (tip_btn_) tip_btn_->OnEvent.Add(this, [this](void* param) { return OnTipBtnEvent(param); });
  // The page starts in real time, so the running trade day is the one shown until the user turns
  // to history.
  day_ = data_center::CurrentTradeDate();
  if (header_tab_) {
    header_tab_->SelectItem(0);
    header_tab_->SetFixedWidth(81);
  }
  UserDataMgr& settings = UserDataMgr::GetInstance();
  // The settings are read before ApplySettings, which copies these three fields into the axis
  // captions and the chart.
  time_axis_ = settings.thmr_setting_h_trade_time;
  heat_axis_ = settings.thmr_setting_v_hot_index;
  change_size_ = settings.thmr_setting_size_ratio;
  ApplySettings();
  ShowPages(kWaitingPage);
  RequestRealtimeStarChart();
  LoadRecentDays();
  // The kit runs the hide after this class's members are gone when the page goes while shown.
  alive_ = std::make_shared<MarketHuShenToolTHMRPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketHuShenToolTHMRPanel* page = *alive) page->OnShown();
      },
      [alive = alive_] {
        if (MarketHuShenToolTHMRPanel* page = *alive) page->OnHidden();
      },
      alive_);
  return true;
}

// The overlap grid gets the same setup in InitOverlapPicker, so a change of menu or sort column
// usually belongs in both.
void MarketHuShenToolTHMRPanel::InitGrid() {
  grid_cfg_->Init(GetManager(), this);
  grid_cfg_->SetMenuLayout(kMenuLayout);
  grid_cfg_->SetNoDataTips(L"暂无数据");
  if (GridCtrl* inner = grid_cfg_->GetGrid()) {
    inner->SetDefaultSortColumn(3);
    inner->SetSortColumn(3, false);
  }
}

// Every callback is set before LoadUrl, so none of the first load's events can be missed.
void MarketHuShenToolTHMRPanel::InitWeb() {
  if (!zx_web_) return;
  if (!zx_web_->RegOnjsCallback("open.web", this))
    fw::log::LogError(L"[MarketHuShenToolTHMRPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  zx_web_->popup_handler = this;
  zx_web_->load_failed_callback = [](const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
    fw::log::LogError(L"[MarketHuShenToolTHMRPanel] failed to load url[%s].", url);
  };
  zx_web_->load_failed_user_data = this;
  zx_web_->loading_callback = [](const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
    fw::log::LogInfo(L"[MarketHuShenToolTHMRPanel] loading url[%s].", url);
  };
  zx_web_->loading_user_data = this;
  zx_web_->load_end_callback = [](const std::wstring& url, const cefrel::LoadStateRecord&, void* user) {
    fw::log::LogDebug(L"[MarketHuShenToolTHMRPanel] success to load url[%s].", url);
    // Script calls made before the page has loaded find no getInit to run, so the selected sector
    // is sent again once loading ends.
    static_cast<MarketHuShenToolTHMRPanel*>(user)->SendSelectedToWeb();
  };
  // The load-end callback casts this pointer back to the page, so it must be set whenever that
  // callback is.
  zx_web_->load_end_user_data = this;
  CParamTemplate params;
  zx_web_->LoadUrl(AppendDateParam(params.ExpandToStr(StringBundle::GetText(L"IDR_URL_GET_THMR_ZX").c_str())));
}

// An outer listener, when set, takes every message in place of the page's own handling; the two
// never both run.
void MarketHuShenToolTHMRPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  if (outer_listener_) {
    outer_listener_->OnjsCallback(info, control);
    return;
  }
  CJsDialogHandlerBase::OnjsCallback(info, control);
}

// Turns the three flags into the chart's mode numbers. Mode 2 is the upper-limit count on either
// axis, so with time_axis_ and heat_axis_ both off the two axes show the same quantity.
void MarketHuShenToolTHMRPanel::ApplySettings() {
  if (horizontal_) horizontal_->SetText(time_axis_ ? L"交易时间" : L"涨停个数");
  if (vertical_) vertical_->SetText(heat_axis_ ? L"热度值" : L"涨停个数");
  if (size_) size_->SetText(change_size_ ? L"涨跌幅" : L"主力净买");
  star_->SetAxisModes(time_axis_ ? 0 : 2, heat_axis_ ? 1 : 2, change_size_ ? 0 : 1);
}

void MarketHuShenToolTHMRPanel::RequestRealtimeStarChart() { RequestFile(false); }
void MarketHuShenToolTHMRPanel::RequestHistoryStarChart() { RequestFile(true); }

// Builds both kinds of request. The real-time file has a fixed name and is overwritten by the next
// one, while a history file is named after day_, which must therefore be set before the call.
void MarketHuShenToolTHMRPanel::RequestFile(bool history) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  HttpRequestFileCDNFirstInfo info;
  info.id = web->NextRequestId();
  info.fileName = history ? HistoryFileName(day_) : kRealtimeFile;
  info.path = history ? kHistoryFolder + info.fileName : kRealtimePath;
  info.localPath = StarChartFolder() + info.fileName;
  // Only history asks for the CDN first; the real-time file, which changes during the day, does
  // not.
  info.cdnFirst = history;
  (history ? history_ : realtime_).Keep(info.id);
  // Sent last, after the id has been handed to the matching receiver, so the reply cannot arrive
  // ahead of it.
  web->GetFileCdnFirst(info);
}

// Fills current_ from a file in the local folder. The list is emptied first, so a file that is too
// large or holds no sectors leaves it empty, and callers test for just that.
void MarketHuShenToolTHMRPanel::ParseStarChartFile(const std::wstring& file_name) {
  current_.clear();
  bool too_large = false;
  const std::vector<char> bytes = starchart::ReadStarChartFileBytes(StarChartFolder() + file_name, max_bytes_, &too_large);
  if (too_large) {
    fw::log::LogError(L"[MarketHuShenToolTHMRPanel] %s 超过 %llu 字节，未读取", file_name,
                      static_cast<unsigned long long>(max_bytes_));
    return;
  }
  current_ = starchart::ParseStarChartFile(bytes.data(), bytes.size(), max_bytes_);
}

// Shows a real-time reply. A failed request only switches to the no-data page: current_ and the
// selection stay as they were.
void MarketHuShenToolTHMRPanel::OnRealtimeFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    ShowPages(kNoDataPage);
    return;
  }
  ParseStarChartFile(rsp.fileName);
  // Has to run while first_load_ is still set, because ShowSectors and FillTiles use that flag to
  // pick the opening sector.
  ShowSectors();
  if (first_load_) {
    first_load_ = false;
    // A reply that comes after the switch to history is shown, but the refresh belongs to
    // real time: it would put the running day over the chosen one every minute.
    if (real_time_) StartRefresh();
  }
  ShowPages(current_.empty() ? kNoDataPage : kChartPage);
}

void MarketHuShenToolTHMRPanel::OnHistoryFile(bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    ShowPages(kNoDataPage);
    return;
  }
  ParseStarChartFile(rsp.fileName);
  // An empty list stored here counts as a miss in LoadHistoryDay, so the day is asked for again
  // the next time it is chosen.
  day_cache_[day_] = current_;
  ShowSectors();
  ShowPages(current_.empty() ? kNoDataPage : kChartPage);
}

// Tries three sources in order of cost: the list kept in memory, the file on disk, then the
// server. The first two show the day at once; the last leaves the display to OnHistoryFile.
void MarketHuShenToolTHMRPanel::LoadHistoryDay() {
  // Indexing creates an empty entry for a day not seen yet, which is why the test is for an empty
  // list and not for a missing key.
  std::vector<SectorStarItem>& cached = day_cache_[day_];
  if (!cached.empty()) {
    current_ = cached;
    ShowSectors();
    ShowPages(kChartPage);
    return;
  }
  const std::wstring name = HistoryFileName(day_);
  if (!FileExists(StarChartFolder() + name)) {
    RequestHistoryStarChart();
    return;
  }
  ParseStarChartFile(name);
  // A file that is present but yields no sectors is treated like a missing one and fetched again.
  if (current_.empty()) {
    RequestHistoryStarChart();
    return;
  }
  day_cache_[day_] = current_;
  ShowSectors();
  ShowPages(kChartPage);
}

// The ticks come back to the page as timer notifications, which OnPageNotify answers with a new
// real-time request.
void MarketHuShenToolTHMRPanel::StartRefresh() {
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SetTimer(this, kRefreshTimerId, refresh_ms_);
  refreshing_ = true;
}

void MarketHuShenToolTHMRPanel::set_refresh_ms(UINT ms) {
  refresh_ms_ = ms;
  // A running refresh is set again with the new interval; otherwise the value waits for the next
  // StartRefresh.
  if (refreshing_) StartRefresh();
}

void MarketHuShenToolTHMRPanel::StopRefresh() {
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->KillTimer(this, kRefreshTimerId);
  refreshing_ = false;
}

// The chart side and the detail side each have a tab with the same page order, so one index keeps
// them in step.
void MarketHuShenToolTHMRPanel::ShowPages(int page) {
  star_tab_->SelectItem(page);
  info_tab_->SelectItem(page);
}

// Spreads current_ over the whole page. The first list selects its first sector and an empty list
// clears the selection; any other list keeps the user's selection, so a refresh does not jump away
// from it.
void MarketHuShenToolTHMRPanel::ShowSectors() {
  if (first_load_ && !current_.empty()) {
    selected_code_ = WideToAnsi(current_.front().sectorCode);
    selected_name_ = current_.front().sectorName;
  } else if (current_.empty()) {
    selected_code_.clear();
    selected_name_.clear();
  }
  std::vector<SubjectStarItem> stars;
  stars.reserve(current_.size());
  // One star is made per sector, in the same order and with none left out. ShowFloating depends on
  // this when it uses a star's position as an index into current_.
  for (const SectorStarItem& sector : current_) {
    SubjectStarItem star;
    star.id = sector.sectorCode;
    star.name = sector.sectorName;
    star.timeValue = sector.timePos;
    star.countValue = sector.heat;
    star.rank = sector.limitUpCount;
    star.change = sector.changeRatio * 100;
    star.amount = sector.mainNetBuy;
    stars.push_back(std::move(star));
  }
  star_->SetStarItems(stars);
  star_->Refresh();
  // These calls read the selected code and name, which is why the selection is settled at the top.
  ShowMembers();
  ShowSelected();
  FillTiles();
}

// Fills the grid with the stocks of the selected sector. With no selection the lookup is skipped
// and an empty model replaces the old rows.
void MarketHuShenToolTHMRPanel::ShowMembers() {
  std::vector<data_center::StkNameInfo> members;
  if (!selected_code_.empty()) CPTDBEngine::GetInstance()->GetBlockStockInfos(selected_code_, members);
  std::vector<HQGridRow> rows;
  rows.reserve(members.size());
  for (const data_center::StkNameInfo& member : members)
    rows.push_back(grid_models::MakeNamedRow(member.shtMarket, member.sCode));
  auto* model = new GridModelThmr;
  model->SetData(rows);
  grid_cfg_->SetDataModel(model, 1);
  // A model made while the page is hidden is left off here and switched on by OnShown.
  if (IsVisible()) model->SetVisible(true);
}

// Points the quote controller, the labels and the news view at the selected sector. Price, change
// and counts are only blanked here, when nothing is selected; their values arrive through
// OnBlockHq.
void MarketHuShenToolTHMRPanel::ShowSelected() {
  controller_->SetBlockCode(selected_code_);
  ShowOrBlank(bk_name_, selected_name_, nullptr);
  ShowOrBlank(bk_code_, AnsiToWide(selected_code_), nullptr);
  if (selected_code_.empty()) {
    for (DuiLib::CLabelUI* label : {bk_price_, bk_zdf_, bk_up_, bk_down_, bk_flat_}) ShowOrBlank(label, L"", nullptr);
  }
  SendSelectedToWeb();
}

void MarketHuShenToolTHMRPanel::SendSelectedToWeb() {
  if (!zx_web_) return;
  // The web page takes a numeric security id instead of a code, so market and code are joined into
  // one number first.
  const int32_t id = data_center::ToSecurityID(selected_code_, kSectorMarket);
  zx_web_->ExecuteJavaScript("getInit(" + std::to_string(id) + ")");
}

// Writes one quote of the sector into the labels. Each value has its own test for being absent, so
// one missing field does not blank the others.
void MarketHuShenToolTHMRPanel::OnBlockHq(const structs::HStockHq& quote) {
  data_center::MarketCodeInfo info;
  int decimals = 2;
  if (CPTDBEngine::GetInstance()->GetMarketCodeInfo(quote.shtMarket, quote.sCode, info) && info.cDecimals > 0)
    decimals = info.cDecimals;
  wchar_t format[16];
  // Builds a format out of a format: the doubled percent sign stays as one, so 2 decimals give
  // %.2f, and a price of 1234.5 reads 1234.50.
  std::swprintf(format, 16, L"%%.%df", decimals);
  const bool no_price = quote.dNowPrice == structs::kInvalidDouble || std::fabs(quote.dNowPrice) < 1e-6;
  ShowOrBlank(bk_price_, no_price ? L"" : Format(format, quote.dNowPrice),
              GetPriceColorStr(quote.dNowPrice, quote.dPreClose));
  // Tests the price and not the change for zero, since a change of 0.00% is a real value while a
  // price of zero means there is no quote yet.
  const bool no_change = quote.dChangePercent == structs::kInvalidDouble || std::fabs(quote.dNowPrice) < 1e-6;
  ShowOrBlank(bk_zdf_, no_change ? L"" : Format(L"%.2f", quote.dChangePercent) + L"%",
              GetPriceColorStr(quote.dChangePercent, 0));
  // Without an opening price the up, down and flat counts are shown as missing, even if the quote
  // carries zeros for them.
  const bool no_open = std::fabs(quote.dOpen) < 1e-6;
  const struct {
    DuiLib::CLabelUI* label;
    int32_t count;
  } counts[] = {{bk_up_, quote.hqExt.iCount[3]}, {bk_down_, quote.hqExt.iCount[4]}, {bk_flat_, quote.hqExt.iCount[1]}};
  for (const auto& c : counts) {
    const bool blank = c.count == structs::kInvalidInt32 || no_open;
    ShowOrBlank(c.label, blank ? L"" : std::to_wstring(c.count), nullptr);
  }
}

bool MarketHuShenToolTHMRPanel::IsVisible() { return DuiLib::CControlUI::IsVisible(); }

// Starts the quotes and switches on both grids' models. The casts give null for a grid that has no
// model of this type yet, and such a model is switched on when it is made.
void MarketHuShenToolTHMRPanel::OnShown() {
  controller_->DoHqDataRequest();
  if (auto* model = dynamic_cast<GridModelThmr*>(grid_cfg_->GetDataModel())) model->SetVisible(true);
  if (auto* model = grid_rddj_ ? dynamic_cast<GridModelThmr*>(grid_rddj_->GetDataModel()) : nullptr) model->SetVisible(true);
}

// Undoes OnShown and also hides the detail frame and the search list, which are windows of their
// own and would otherwise stay on screen over the next page.
void MarketHuShenToolTHMRPanel::OnHidden() {
  controller_->StopHqDataRequest();
  HideFloating();
  if (auto* model = dynamic_cast<GridModelThmr*>(grid_cfg_->GetDataModel())) model->SetVisible(false);
  if (auto* model = grid_rddj_ ? dynamic_cast<GridModelThmr*>(grid_rddj_->GetDataModel()) : nullptr) model->SetVisible(false);
  if (search_edit_ && search_edit_->frame()) ::ShowWindow(search_edit_->frame()->GetHWND(), SW_HIDE);
}

// Serves two option groups: real time against history, and the tabs of the detail side. The option
// losing its selection is ignored, so one switch is handled once.
void MarketHuShenToolTHMRPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option || !option->IsSelected()) return;
  const std::wstring group = option->GetGroup() ? option->GetGroup() : L"";
  const std::wstring name = option->GetName().GetData();
  if (wcscasecmp(group.c_str(), L"group_trade_date_op") == 0) {
    // The real_time_ test makes a repeated selection of the current mode do nothing, which avoids
    // a needless request.
    if (name == L"op_real_time" && !real_time_) {
      real_time_ = true;
      date_layout_->SetVisible(false);
      day_ = data_center::CurrentTradeDate();
      RequestRealtimeStarChart();
      StartRefresh();
    } else if (name == L"op_his_time" && real_time_) {
      real_time_ = false;
      date_layout_->SetVisible(true);
      // Stopped before the history day loads, so that no further tick asks for the running day's
      // file.
      StopRefresh();
      // The picker may still hold a date from earlier; it is read here because OnDateChanged
      // ignores changes while real time is on.
      day_ = select_datetime_->GetSelectDate();
      LoadHistoryDay();
    }
    return;
  }
  if (wcscasecmp(group.c_str(), L"xkms_group") == 0) {
    // The index is the position of the page in the layout's tab, so the order there and here must
    // match.
    if (name == L"option_cfg") thmr_tab_->SelectItem(0);
    if (name == L"option_zx") thmr_tab_->SelectItem(1);
    if (name == L"option_rddj") thmr_tab_->SelectItem(2);
  }
}

void MarketHuShenToolTHMRPanel::OnDateChanged(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // In real time the day follows the trade calendar, so a change in the picker must not move it.
  if (msg.pSender != select_datetime_ || real_time_) return;
  day_ = select_datetime_->GetSelectDate();
  LoadHistoryDay();
}

// Receives notifications the page sends to itself or that carry it as sender: refresh ticks,
// changed settings and the grid's theme command. It returns true throughout, so later listeners on
// the same event still run.
bool MarketHuShenToolTHMRPanel::OnPageNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this) return true;
  if (msg->sType == DUI_MSGTYPE_TIMER && msg->wParam == kRefreshTimerId) {
    RequestRealtimeStarChart();
  } else if (msg->sType == L"updatethmrsetting") {
    ApplySettings();
  } else if (msg->sType == L"menu_check_tc") {
    // The grid names the row's security; the frame lists that stock's themes.
    const structs::StkInfo stock = data_center::SecurityIDToStock(static_cast<int32_t>(msg->wParam));
    std::string name;
    CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, name);
    DuiLib::CPaintManagerUI* manager = GetManager();
    market_common::ShowThmrSstcFrame(manager ? manager->GetPaintWindow() : nullptr, stock.market, stock.code, name);
  }
  return true;
}

// The meaning of wParam depends on the event: clicks carry the sector code as a number, entering a
// star carries a pointer to the chart's item.
bool MarketHuShenToolTHMRPanel::OnStarEvent(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != star_) return true;
  if (msg->sType == L"dui_msgtype_star_click") {
    OnStarClick(static_cast<uint32_t>(msg->wParam));
  } else if (msg->sType == L"dui_msgtype_star_dbclk") {
    OnStarDoubleClick(static_cast<uint32_t>(msg->wParam));
  } else if (msg->sType == L"dui_msgtype_star_mouse_enter") {
    ShowFloating(reinterpret_cast<const SubjectStarItem*>(msg->wParam));
  } else if (msg->sType == L"dui_msgtype_star_mouse_leave") {
    HideFloating();
  }
  return true;
}

void MarketHuShenToolTHMRPanel::OnStarClick(uint32_t code) {
  char text[16];
  // The number has lost the code's leading zeros, so it is padded back to six digits: 1234 becomes
  // 001234.
  std::snprintf(text, sizeof text, "%06u", code);
  selected_code_ = text;
  std::string name;
  if (CPTDBEngine::GetInstance()->GetMarketCodeInfo(kSectorMarket, selected_code_, name))
    selected_name_ = AnsiToWide(name);
  // Both need the new code, and the overlap picker after them also needs the new name, so the
  // selection is stored first.
  ShowMembers();
  ShowSelected();
  OnSectorClickedForOverlap();
}

// Opens the detail view on a sector, together with the day's full list so that the view knows its
// neighbours. Nothing opens for a sector without a name, an empty list or a page without a tag
// handler.
void MarketHuShenToolTHMRPanel::OnStarDoubleClick(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%06u", code);
  const std::string sector = text;
  std::string name;
  if (!CPTDBEngine::GetInstance()->GetMarketCodeInfo(kSectorMarket, sector, name) || name.empty()) return;
  if (current_.empty()) return;
  std::vector<StockCodeItem> list;
  list.reserve(current_.size());
  for (const SectorStarItem& item : current_) list.push_back(StockCodeItem{kSectorMarket, item.sectorCode});
  global::IPageTagHandler* handler = GetControlHolder(this);
  if (!handler) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(GetStockIndexInList(kSectorMarket, sector, list), list, &command);
  // The handler takes over the command and returns an id, which is all that ShowBlockStock is
  // given to refer to the list.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowBlockStock(AnsiToWide(sector), AnsiToWide(name), id, 0, kKeepPeriod, global::ZBConfigs{});
}

void MarketHuShenToolTHMRPanel::LoadRecentDays() {
  const std::vector<int>& dates = TradeDayMgr::GetInstance()->m_tradeDates;
  // With fewer than 15 known trade days the list stays empty, and the detail frame then draws its
  // grid without any points.
  if (dates.size() < starchart::kRecentDays) return;
  recent_days_.assign(dates.end() - starchart::kRecentDays, dates.end());
}

// Opens the detail frame for the star under the mouse. The star is only a pointer into the chart's
// items, so it is turned into an index and the sector itself is taken from current_.
void MarketHuShenToolTHMRPanel::ShowFloating(const SubjectStarItem* star) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!star) return;
  // The chart's stars follow the current list one to one.
  const std::vector<SubjectStarItem>& stars = star_->items();
  // The pointer must lie within the items the chart holds now; one from a list since replaced is
  // dropped before it is read.
  if (stars.empty() || star < stars.data() || star >= stars.data() + stars.size()) return;
  const size_t index = static_cast<size_t>(star - stars.data());
  if (index >= current_.size()) return;
  DuiLib::CPaintManagerUI* manager = GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  if (!window) return;
  // Made on the first hover and kept, so later hovers only change its data and position.
  if (!floating_) floating_ = std::make_unique<MarketThmrFloatingFrame>(window);
  const SectorStarItem& sector = current_[index];
  std::vector<data_center::StarChartPoint> history;
  CPTDBEngine::GetInstance()->GetSectorStarChartHis(WideToAnsi(sector.sectorCode), history);
  // The history counts heat from 0, the day's file from 1.
  for (data_center::StarChartPoint& point : history) point.second += 1;
  // Data goes in before the frame is shown, so it does not appear with the previous sector's
  // chart.
  floating_->SetData(day_, recent_days_, sector, history);
  const int x = star->x + star->radius + 10;
  int y = star->y;
  const int bottom = GetPos().bottom;
  // Moves the frame up until its lower edge meets the page's: with y at 500 and the bottom at 700,
  // 500 + 323 is too low and y becomes 377.
  if (y + MarketThmrFloatingFrame::kHeight > bottom) y = bottom - MarketThmrFloatingFrame::kHeight;
  floating_->ShowAt(x, y);
}

void MarketHuShenToolTHMRPanel::HideFloating() {
  if (floating_) floating_->Hide();
}

// RunModal keeps this function waiting, so the frame can live on the stack. Changes come back
// through OnThmrSettingChanged.
void MarketHuShenToolTHMRPanel::OnSettingBtnClick(DuiLib::TNotifyUI&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = GetManager();
  ThmrSettingFrame frame(settings());
  frame.SetHandler(this);
  frame.RunModal(manager ? manager->GetPaintWindow() : nullptr);
}

bool MarketHuShenToolTHMRPanel::OnTipBtnEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event) return true;
  if (event->Type == DuiLib::UIEVENT_MOUSEENTER) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    HWND window = manager ? manager->GetPaintWindow() : nullptr;
    if (!window) return true;
    if (!tip_) {
      tip_ = std::make_unique<ThmrTipFrame>();
      if (!tip_->CreateOver(window)) {
        // A frame that could not be created is dropped, so the next hover tries again.
        tip_.reset();
        return true;
      }
    }
    const RECT button = tip_btn_->GetPos();
    // Places the tip 487 pixels left of the button's left edge and 15 below it. The button's
    // position is relative to the window, while MoveTo is given screen coordinates, hence the
    // conversion.
    POINT at{button.left - 487, button.bottom + 15};
    ClientToScreen(window, &at);
    tip_->MoveTo(at.x, at.y);
  } else if (event->Type == DuiLib::UIEVENT_MOUSELEAVE) {
    if (tip_) tip_->Hide();
  }
  return true;
}

// Stores the choices at once but redraws through a queued notification, so ApplySettings runs from
// OnPageNotify later and not inside the dialog's call.
void MarketHuShenToolTHMRPanel::OnThmrSettingChanged(const ThmrSettings& settings) {
  time_axis_ = settings.timeAxis;
  heat_axis_ = settings.heatAxis;
  change_size_ = settings.changeSize;
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SendNotify(this, L"updatethmrsetting", 0, 0, true);
}

// Prepares the grid, the search box and the tile lists, each only if the layout has it. It runs
// before the first file arrives, since FillTiles and RefreshOverlap work on these controls.
void MarketHuShenToolTHMRPanel::InitOverlapPicker() {
  std::vector<data_center::BlockInfo> blocks;
  CPTDBEngine::GetInstance()->Blocks().GetBlksByBigBlockCodes({"HYBK", "CONCEPT", "DYBK", "FGBK"}, blocks);
  sector_list_.clear();
  // Pairs of code and name in the database's narrow text; OnSearchSector compares names in that
  // same encoding.
  for (const data_center::BlockInfo& block : blocks) sector_list_.emplace_back(block.code, block.name);
  if (grid_rddj_) {
    grid_rddj_->Init(GetManager(), this);
    grid_rddj_->SetMenuLayout(kMenuLayout);
    grid_rddj_->SetNoDataTips(L"暂无数据");
    if (GridCtrl* inner = grid_rddj_->GetGrid()) {
      inner->SetDefaultSortColumn(3);
      inner->SetSortColumn(3, false);
    }
  }
  if (search_edit_) {
    // A pick renames its owner and clicks it: the owner is the page's own control, so the page
    // keeps its name and the layout's button its text.
    search_pick_ = search_edit_->AttachBlockSearch(GetManager(), sector_list_,
                                                   [this](DuiLib::TNotifyUI& msg) { OnSearchSector(msg); });
    search_edit_->SetFillMode(0);
    search_edit_->SetKeepPadding(false);
    search_edit_->SetOffset(2);
  }
  if (add_tiles_ && chosen_tiles_) {
    add_tiles_->OnNotify.Add(this, [this](void* param) { return OnAddTileEvent(param); });
    chosen_tiles_->OnNotify.Add(this, [this](void* param) { return OnChosenTileEvent(param); });
  }
}

// In a tile item, name holds the sector code and text holds the name the user reads. Comparisons
// between tiles therefore use the name field.
CSelfadaptTileLayoutUI::Item MarketHuShenToolTHMRPanel::SectorItem(const std::wstring& code) const {
  std::string name;
  CPTDBEngine::GetInstance()->GetMarketCodeInfo(kSectorMarket, WideToAnsi(code), name);
  return CSelfadaptTileLayoutUI::Item{code, AnsiToWide(name)};
}

// Rebuilds the candidate tiles from a new list. On the first list the leading sector is chosen;
// afterwards the chosen tiles are left as the user set them.
void MarketHuShenToolTHMRPanel::FillTiles() {
  if (!add_tiles_ || !chosen_tiles_) return;
  if (first_load_ && !current_.empty()) {
    chosen_tiles_->SetItems({{current_.front().sectorCode, current_.front().sectorName}});
    RefreshOverlap();
  }
  const std::vector<CSelfadaptTileLayoutUI::Item>& chosen = chosen_tiles_->items();
  const auto is_chosen = [&chosen](const std::wstring& code) {
    return std::any_of(chosen.begin(), chosen.end(), [&code](const auto& item) { return item.name == code; });
  };
  candidates_.clear();
  std::vector<CSelfadaptTileLayoutUI::Item> tiles;
  // The first 11 sectors become candidates. candidates_ keeps them all, chosen ones included, so
  // that a sector taken out of the choice can return to its tile; with one of them chosen, 10
  // tiles are shown.
  for (size_t i = 0; i < current_.size() && i < 11; ++i) {
    CSelfadaptTileLayoutUI::Item item{current_[i].sectorCode, current_[i].sectorName};
    candidates_.push_back(item);
    if (!is_chosen(item.name)) tiles.push_back(item);
  }
  add_tiles_->SetItems(tiles);
}

// Lets the choice follow the clicked star while at most one sector is chosen. From two on it is a
// combination the user put together, and a click must not replace it.
void MarketHuShenToolTHMRPanel::OnSectorClickedForOverlap() {
  if (!add_tiles_ || !chosen_tiles_ || chosen_tiles_->items().size() > 1) return;
  const std::wstring code = AnsiToWide(selected_code_);
  chosen_tiles_->SetItems({{code, selected_name_}});
  std::vector<CSelfadaptTileLayoutUI::Item> tiles;
  for (const CSelfadaptTileLayoutUI::Item& item : candidates_)
    if (item.name != code) tiles.push_back(item);
  add_tiles_->SetItems(tiles);
  RefreshOverlap();
}

bool MarketHuShenToolTHMRPanel::OnAddTileEvent(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != add_tiles_ || msg->sType != L"icon_btn_click" || !msg->wParam) return true;
  // Five is the limit for adding by tile; the sixth click shows a message and changes nothing.
  if (chosen_tiles_->items().size() >= 5) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
               L"", StringBundle::GetText(L"IDR_TEXT_SELECTED_TC_NUM_MAX_TIPS").c_str(), 0, 3);
    return true;
  }
  // The code is copied out of the notification before either list changes, so the updates below do
  // not depend on the string it points to.
  const CSelfadaptTileLayoutUI::Item item = SectorItem(*reinterpret_cast<const std::wstring*>(msg->wParam));
  add_tiles_->UpdateItem(item.name, item.text, false);
  chosen_tiles_->UpdateItem(item.name, item.text, true);
  RefreshOverlap();
  return true;
}

// The reverse of OnAddTileEvent. There is no lower limit, so the last chosen sector can go too,
// and the overlap is then worked out for an empty set.
bool MarketHuShenToolTHMRPanel::OnChosenTileEvent(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != chosen_tiles_ || msg->sType != L"icon_btn_click" || !msg->wParam) return true;
  const CSelfadaptTileLayoutUI::Item item = SectorItem(*reinterpret_cast<const std::wstring*>(msg->wParam));
  // A sector added through the search goes back to no candidate tile.
  if (std::any_of(candidates_.begin(), candidates_.end(), [&item](const auto& c) { return c.name == item.name; }))
    add_tiles_->UpdateItem(item.name, item.text, true);
  chosen_tiles_->UpdateItem(item.name, item.text, false);
  RefreshOverlap();
  return true;
}

// Adds the sector typed or picked in the search box. The text is tried as a code first and then as
// an exact sector name; text that matches neither changes nothing.
void MarketHuShenToolTHMRPanel::OnSearchSector(DuiLib::TNotifyUI&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!search_edit_ || !add_tiles_ || !chosen_tiles_) return;
  std::wstring text = search_edit_->GetText().GetData();
  // Spaces go from inside the text as well as from its ends, so a name has to match without them.
  text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
  if (text.empty()) return;
  CSelfadaptTileLayoutUI::Item item;
  // The name-only lookup answers true for any text in a known market: the entry must be found.
  data_center::MarketCodeInfo entry;
  if (CPTDBEngine::GetInstance()->GetMarketCodeInfo(kSectorMarket, WideToAnsi(text), entry)) {
    item = CSelfadaptTileLayoutUI::Item{text, AnsiToWide(entry.sName)};
  } else {
    const std::string ansi = WideToAnsi(text);
    const auto found = std::find_if(sector_list_.begin(), sector_list_.end(),
                                    [&ansi](const auto& block) { return block.second == ansi; });
    if (found == sector_list_.end()) return;
    item = CSelfadaptTileLayoutUI::Item{AnsiToWide(found->first), text};
  }
  // The search is the one way past five sectors.
  chosen_tiles_->UpdateItem(item.name, item.text, true);
  // Takes the sector out of the candidates as well, so that it is not offered while it is already
  // chosen.
  add_tiles_->UpdateItem(item.name, item.text, false);
  RefreshOverlap();
}

// Works out the overlap of the chosen sectors anew and replaces the grid's model. Each function
// that changes the chosen tiles has to call it afterwards, since nothing here watches the tile
// list.
void MarketHuShenToolTHMRPanel::RefreshOverlap() {
  if (!grid_rddj_ || !chosen_tiles_) return;
  std::vector<std::string> sectors;
  for (const CSelfadaptTileLayoutUI::Item& item : chosen_tiles_->items()) sectors.push_back(WideToAnsi(item.name));
  // The member lookup is passed in as a function, so the overlap code gets its stocks by sector
  // code without touching the database itself.
  const std::vector<data_center::StkNameInfo> overlap = starchart::OverlapMembers(sectors, [](const std::string& code) {
    std::vector<data_center::StkNameInfo> members;
    CPTDBEngine::GetInstance()->GetBlockStockInfos(code, members);
    return members;
  });
  std::vector<HQGridRow> rows;
  rows.reserve(overlap.size());
  for (const data_center::StkNameInfo& member : overlap) rows.push_back(grid_models::MakeNamedRow(member.shtMarket, member.sCode));
  auto* model = new GridModelThmr;
  model->SetData(rows);
  grid_rddj_->SetDataModel(model, 1);
  if (IsVisible()) model->SetVisible(true);
}

namespace picking_starchart {

int RegisterStarChartPage() {
  // The overlap picker's search box.
  RegisterSearchEditControl();
  return page_kit::RegisterKitPage<MarketHuShenToolTHMRPanel>(MarketHuShenToolTHMRPanel::kType) ? 1 : 0;
}

}  // namespace picking_starchart
