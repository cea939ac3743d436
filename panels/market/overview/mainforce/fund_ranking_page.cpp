/*
 * Fills three fund-ranking grids, for 1, 3 and 5 days, from one file per trading date. A date
 * comes from LoadInitialDate or the picker and is shown by ShowDate, which tries the cache, then
 * the disk, then RequestRankingFile. A download answers through Receivers into OnFileRsp, and
 * SetGridModels builds new grid models from the cached lists. These steps share current_date_, so
 * it must be set before they run. InitControls prepares the grids before loading a date, because
 * filling the picker can lead straight to showing data.
 */
#include "panels/market/overview/mainforce/fund_ranking_page.h"

#include <sys/stat.h>
#include <wctype.h>

#include <utility>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "data_center/hq_settings.h"
#include "panels/market/overview/ranking/fund_ranking_settings.h"
#include "shell/group_stock_link.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_zjph.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "win32/shell.h"

namespace market_overview {
namespace {

// Entry i is the list kind shown in grids_[i]: 0 for 1 day, 2 for 3 days, 3 for 5 days. Kind 1 is
// not shown here; the two orders must change together.
constexpr int kDayKinds[3] = {0, 2, 3};
constexpr const wchar_t* kExplainCode = L"PCZJPH";

bool FileExists(const std::wstring& path) {
  struct stat st {};
  return ::stat(WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ShellOpenMaximised(const std::wstring& link) {
  ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace

bool OpenWebLinkOnly(const std::wstring& link, const std::function<void(const std::wstring&)>& open) {
  std::wstring scheme;
  for (size_t i = 0; i < link.size() && i < 8; ++i) scheme += static_cast<wchar_t>(towlower(link[i]));
  const bool web = scheme.compare(0, 7, L"http://") == 0 || scheme.compare(0, 8, L"https://") == 0;
  if (!web || !open) return false;
  open(link);
  return true;
}

// Routes answers to the page's handlers through a raw page pointer. The page owns this object and
// declares it after cache_ and open_link_, so it is destroyed before those two, which the handlers
// use.
struct MarketHushenHangqingZJPHPanel::Receivers {
  explicit Receivers(MarketHushenHangqingZJPHPanel* page)
      : files(ui_data::web_answers::GetFileCdnFirst{},
              [page](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
                page->OnFileRsp(ok, rsp.localPath);
              }),
        explain(ui_data::web_answers::GetFunctionExplainInfo{},
                [page](bool ok, const data_web_signal::GetFunctionExplainInfoRsp& rsp) {
                  page->OnExplainRsp(ok, rsp.link);
                }) {}
  ui_data::WebReceiverOf<ui_data::web_answers::GetFileCdnFirst> files;
  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> explain;
};

// The 1-day grid's model runs the data while the page is shown: one registration serves the
// three grids, since every model of the kind receives its answers. Kept by the kit with the
// page's feeds, whose hide runs after the page's own members have gone.
struct MarketHushenHangqingZJPHPanel::OneDayFeed {
  CCommonGridUI* grid = nullptr;
  // Looks the model up on each call, because SetGridModels replaces it whenever a date is shown.
  // Without a model of this kind the call does nothing.
  void Run(bool on) const {
    GridCtrl* inner = grid ? grid->GetGrid() : nullptr;
    auto* model = inner ? dynamic_cast<GridModelZJPH*>(inner->GetDataModel()) : nullptr;
    if (!model) return;
    if (on) {
      model->StartGetData();
    } else {
      model->StopGetData();
    }
  }
};

DUI_BEGIN_MESSAGE_MAP(MarketHushenHangqingZJPHPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"zjph_select_datetime",
                       MarketHushenHangqingZJPHPanel::OnSelectDate)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketHushenHangqingZJPHPanel::OnRequestClick)
DUI_ON_CLICK_CTRNAME(L"refresh_btn", MarketHushenHangqingZJPHPanel::OnRequestClick)
DUI_ON_CLICK_CTRNAME(L"zjph_btn_jump2detail", MarketHushenHangqingZJPHPanel::OnJumpClick)
DUI_END_MESSAGE_MAP()

MarketHushenHangqingZJPHPanel::MarketHushenHangqingZJPHPanel(const PageCreateContext& context)
    : MarketPageOf(context, kLayout,
                   MarketPageSpec{"MarketHushenHangqingZJPHPanel",
                                  L"MarketHushenHangqingZJPHPanel::Create创建“资金排行”窗格失败！！！", L"",
                                  L"setmarketgridfocus", 2}),
      cache_(ReadFundRankingMaxBytes(data_center::ServerIniPath())),
      open_link_(ShellOpenMaximised),
      receivers_(std::make_unique<Receivers>(this)) {}

// Defined here because the unique_ptr needs the complete Receivers type to delete it, and the
// header only declares it.
MarketHushenHangqingZJPHPanel::~MarketHushenHangqingZJPHPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenHangqingZJPHPanel::Roles() {
  return {
      page_kit::Role("tab", L"zjph_tab", &tab_),
      page_kit::Role("date", L"zjph_select_datetime", &picker_),
      page_kit::OptionalRole("grid_1", L"grid_1_day_zjph", &grids_[0]),
      page_kit::OptionalRole("grid_3", L"grid_3_day_zjph", &grids_[1]),
      page_kit::OptionalRole("grid_5", L"grid_5_day_zjph", &grids_[2]),
  };
}

bool MarketHushenHangqingZJPHPanel::InitControls() {
  // Any day the file host has may be chosen: the trading days limit the choice, not the clock.
  picker_->futureDisabled = false;
  picker_->todayDisabled = true;
  picker_->SetEnabled(false);
  current_date_ = picker_->GetSelectDate();
  // If the layout lacks even one grid, creation still succeeds, but no grid is wired and no date
  // is loaded; ShowDate makes the same check for later date changes.
  for (CCommonGridUI* grid : grids_) {
    if (!grid) return true;
  }
  for (CCommonGridUI* grid : grids_) {
    grid->OnNotify.Add(this, [this, grid](void* param) { return OnGridNotify(grid, param); });
    grid->Init(GetManager(), nullptr);
    if (GridCtrl* inner = grid->GetGrid()) inner->SetSortable(false);
  }
  feed_ = std::make_shared<OneDayFeed>();
  feed_->grid = grids_[0];
  OneDayFeed* feed = feed_.get();
  // The callbacks capture the bare feed instead of this, since the last hide can come when the
  // page's members are gone; passing feed_ along keeps the object alive for them.
  Follow([feed] { feed->Run(true); }, [feed] { feed->Run(false); }, feed_);
  LoadInitialDate();
  return true;
}

// RequestRankingFile downloads to this same path, which is how ShowDate finds a finished download
// on disk.
std::wstring MarketHushenHangqingZJPHPanel::LocalPath(int32_t date) const {
  return FundRankingLocalPath(GetAppDataDir(), FundRankingFileName(date));
}

void MarketHushenHangqingZJPHPanel::LoadInitialDate() {
  const std::vector<int> days = TradeDayMgr::GetInstance()->m_tradeDates;
  if (days.empty()) {
    picker_->InitTradeDays(false);
    return;
  }
  current_date_ = days.back();
  if (!cache_.Holds(current_date_) && !FileExists(LocalPath(current_date_))) {
    // Tells OnFileRsp to fill the picker instead of the grids, so it has to be set before the
    // request goes out.
    first_load_ = true;
    RequestRankingFile();
    return;
  }
  // With the file at hand, filling the picker is enough: its selection notifies OnSelectDate, and
  // ShowDate fills the grids.
  picker_->InitTradeDays(false);
}

void MarketHushenHangqingZJPHPanel::OnSelectDate(DuiLib::TNotifyUI& msg) {
  (void)msg;
  current_date_ = picker_->GetSelectDate();
  ShowDate();
}

void MarketHushenHangqingZJPHPanel::ShowDate() {
  for (CCommonGridUI* grid : grids_) {
    if (!grid) return;
  }
  if (cache_.Holds(current_date_)) {
    SetGridModels();
    return;
  }
  const std::wstring path = LocalPath(current_date_);
  if (FileExists(path)) {
    ParseRankingFile(path, current_date_);
    SetGridModels();
    return;
  }
  RequestRankingFile();
}

void MarketHushenHangqingZJPHPanel::ParseRankingFile(const std::wstring& path, int32_t date) {
  if (!cache_.Load(date, path)) return;
  // A refused file leaves no kinds; the grids then show empty lists of each.
  FundRankLists& lists = cache_.Lists(date);
  for (int kind : kDayKinds) lists[kind];
}

void MarketHushenHangqingZJPHPanel::SetGridModels() {
  tab_->SelectItem(kGridsItem);
  FundRankLists& lists = cache_.Lists(current_date_);
  for (size_t i = 0; i < 3; ++i) {
    // Each grid gets its own new model through setDataModel; with no inner grid to take it, the
    // model is deleted here or it would leak.
    auto* model = new GridModelZJPH;
    model->SetData(kDayKinds[i], false, lists);
    GridCtrl* inner = grids_[i]->GetGrid();
    if (!inner) {
      delete model;
      continue;
    }
    inner->setDataModel(model, true, 1);
    // OneDayFeed starts the model only when the page is shown, so a model replaced on a visible
    // page has to be started here. On a hidden page the next show does it.
    if (i == 0 && IsVisible()) model->StartGetData();
    inner->SelectRow(-1, -1, false);
  }
}

void MarketHushenHangqingZJPHPanel::EnablePicker(bool on) {
  picker_->SetEnabled(on);
  picker_->SetMouseEnabled(on);
}

void MarketHushenHangqingZJPHPanel::RequestRankingFile() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  tab_->SelectItem(kLoadingItem);
  EnablePicker(false);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  HttpRequestFileCDNFirstInfo info;
  info.id = web->NextRequestId();
  info.fileName = FundRankingFileName(current_date_);
  info.path = FundRankingRemotePath(info.fileName);
  info.localPath = LocalPath(current_date_);
  info.cdnFirst = true;
  // Only the newest request counts: if 7 is still open when 8 is sent, 7 is forgotten first. The
  // id is drawn beforehand, so it can be expected before the request leaves and a quick reply is
  // not missed.
  receivers_->files.Forget(file_request_);
  file_request_ = info.id;
  receivers_->files.Expect(file_request_);
  web->GetFileCdnFirst(info);
}

// The file is read under current_date_ as it stands when the reply comes, because neither argument
// carries a date.
void MarketHushenHangqingZJPHPanel::OnFileRsp(bool ok, const std::wstring& local_path) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  receivers_->files.Forget(file_request_);
  if (first_load_) {
    // Cleared before the picker is filled, since that can run ShowDate and send a new request,
    // whose reply must take the ordinary path. With days 3, 4 and 5 and a failed download for 5,
    // the picker ends at 4 and ShowDate looks for 4.
    first_load_ = false;
    // Selecting the last day announces it, and OnSelectDate shows it.
    picker_->InitTradeDays(!ok);
  } else if (ok) {
    ParseRankingFile(local_path, current_date_);
    SetGridModels();
  } else {
    tab_->SelectItem(kFailedItem);
  }
  EnablePicker(true);
}

void MarketHushenHangqingZJPHPanel::OnRequestClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  RequestRankingFile();
}

void MarketHushenHangqingZJPHPanel::OnJumpClick(DuiLib::TNotifyUI& msg) {
  (void)msg;
  OnJumpToDetail();
}

// A second click before the reply forgets the first request. The id exists only once the call has
// returned, so Expect follows it here, unlike in RequestRankingFile.
void MarketHushenHangqingZJPHPanel::OnJumpToDetail() {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  receivers_->explain.Forget(explain_request_);
  explain_request_ = web->GetFunctionExplainInfo(kExplainCode);
  receivers_->explain.Expect(explain_request_);
}

void MarketHushenHangqingZJPHPanel::OnExplainRsp(bool ok, const std::string& link) {
  receivers_->explain.Forget(explain_request_);
  // Zeroed for failed replies too, or explain_pending() would stay true.
  explain_request_ = 0;
  if (!ok || link.empty()) return;
  OpenWebLinkOnly(Utf8ToWide(link), open_link_);
}

bool MarketHushenHangqingZJPHPanel::OnGridNotify(CCommonGridUI* sender, void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != sender) return true;
  if (msg->sType == L"notify_grid_select") {
    const auto row = std::static_pointer_cast<HQRowIndex>(sender->GetRowUserData(static_cast<int>(msg->wParam)));
    DuiLib::CPaintManagerUI* manager = GetManager();
    if (row && !row->code.empty())
      global::LinkGroupStock(manager ? manager->GetPaintWindow() : nullptr, sender, row->market, row->code);
  } else if (msg->sType == L"setfocus") {
    // Keeps a single selection among the three grids: the one taking the focus clears the others.
    for (CCommonGridUI* grid : grids_) {
      if (grid != sender && grid->GetGrid()) grid->GetGrid()->SelectRow(-1, -1, false);
    }
  } else if (msg->sType == L"successforioptionzxg") {
    for (CCommonGridUI* grid : grids_) {
      if (grid != sender) grid->Invalidate();
    }
  }
  return true;
}

}  // namespace market_overview
