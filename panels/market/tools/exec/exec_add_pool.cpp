/*
 * Runs an executive trade pool page between the web service, the statistics files and a view made
 * of callbacks. The day list comes first; the view's picker then chooses a date, the files for it
 * are loaded, and OnFiles passes the rows through the filter to the view. The filter settings
 * persist across dates and are applied to the rows already loaded, so changing one needs no new
 * download. Selecting a stock and following content are separate requests whose answers come back
 * through the receivers.
 */
#include "panels/market/tools/exec/exec_add_pool.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/tool_tab_items.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "src/logmgr/fw_log.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace exec_pages {

using data_web_signal::GetAddLikeRsp;
using data_web_signal::GetDayListRsp;
using data_web_signal::GetDelLikeRsp;
using data_web_signal::GetExecListRsp;

// Holds one receiver per kind of answer. The callbacks keep a bare pointer to the owner, which is
// sound because the owner holds this struct and destroys it with itself.
struct ExecAddPool::Receivers {
  explicit Receivers(ExecAddPool* owner)
      : days(ui_data::web_answers::DayList{},
             [owner](bool ok, const GetDayListRsp& r) { owner->OnDayList(ok, r.dateList); }),
        trades(ui_data::web_answers::GetExecList{},
               [owner](bool ok, const GetExecListRsp& r) {
                 // A failed trade query is passed over in silence, so the view keeps what it
                 // showed before.
                 if (ok && owner->view_.trades) owner->view_.trades(r.items);
               }),
        add_like(ui_data::web_answers::GetAddLike{},
                 [owner](bool ok, const GetAddLikeRsp& r) {
                   // The shared like map changes only once the service has confirmed, while the
                   // message box reports either outcome.
                   if (ok) {
                     data_web_signal::LikeItem item;
                     item.followContent = r.followContent;
                     GetLikeMap().Put(item);
                   }
                   if (owner->view_.box) {
                     owner->view_.box(ok ? L"关注成功" : L"关注失败，请重试", ok ? kBoxIconOk : kBoxIconError);
                   }
                 }),
        del_like(ui_data::web_answers::GetDelLike{}, [owner](bool ok, const GetDelLikeRsp& r) {
          if (ok) GetLikeMap().Erase(r.followContent);
          if (owner->view_.box) {
            owner->view_.box(ok ? L"取消关注成功" : L"取消关注失败，请重试", ok ? kBoxIconOk : kBoxIconError);
          }
        }) {}

  ui_data::WebAnswerReceiver<GetDayListRsp> days;
  ui_data::WebAnswerReceiver<GetExecListRsp> trades;
  ui_data::WebAnswerReceiver<GetAddLikeRsp> add_like;
  ui_data::WebAnswerReceiver<GetDelLikeRsp> del_like;
};

namespace {

// A new request of a kind replaces the one before: a late reply to that one is not acted on.
template <class Receiver>
void ExpectOnly(Receiver& receiver, int64_t& kept, int64_t id) {
  // Zero means no request of this kind has been made yet. The kept id is the caller's own member,
  // so each kind of request replaces only its own predecessor.
  if (kept) receiver.Forget(kept);
  kept = id;
  receiver.Expect(id);
}

}  // namespace

// A null web falls back to the shared instance. Without a user_id function the id is read from the
// user data at each call, so a later change of user is picked up.
ExecAddPool::ExecAddPool(View view, ExecFilterLookups lookups, DataWeb* web, ExecStockKnown known,
                         std::function<int32_t()> user_id, ExecPool kind)
    : view_(std::move(view)),
      kind_(kind),
      lookups_(std::move(lookups)),
      web_(web ? web : DataWeb::GetInstance()),
      user_id_(user_id ? std::move(user_id) : [] { return static_cast<int32_t>(UserDataMgr::GetInstance().user_id); }),
      tab_item_(market_tools::kTabLoading),
      receivers_(std::make_unique<Receivers>(this)),
      files_(std::make_unique<ExecStatFiles>(kind, [this] { OnFiles(); }, std::move(known), web_)) {}

// Defined here because destroying the held Receivers needs its full definition.
ExecAddPool::~ExecAddPool() = default;

int ExecAddPool::failed_stage() const {
  // A missing day list takes precedence, since without days no file can be chosen.
  if (day_list_failed_) return kStageDayList;
  return files_->failed_stage();
}

void ExecAddPool::ShowTab(int item) {
  tab_item_ = item;
  if (view_.tab) view_.tab(item);
}

void ExecAddPool::RequestDayList() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ShowTab(market_tools::kTabLoading);
  CParamTemplate params;
  HttpRequestInfo request = web_->NewRequest(L"IDR_URL_GET_EXEC_DATE_LIST", params);
  ExpectOnly(receivers_->days, day_list_id_, request.id);
  web_->GetExecDayList(request);
}

void ExecAddPool::OnDayList(bool ok, const std::vector<int32_t>& days) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // An empty list counts as a failure, as the picker would have no day to select.
  if (!ok || days.empty()) {
    day_list_failed_ = true;
    fw::log::LogError(L"[%s] 高管交易日列表请求失败", ExecStatFiles::PageName(kind_));
    ShowTab(market_tools::kTabFailed);
    return;
  }
  day_list_failed_ = false;
  // Stored before the view hears of the days, because the picker's choice leads straight back here
  // and StepDay counts in days_.
  days_.assign(days.begin(), days.end());
  TradeDayMgr::GetInstance()->m_dayList = days_;
  // The picker selects the last day, which chooses it here through the page.
  if (view_.days) view_.days(days);
}

void ExecAddPool::ChooseDate(int32_t date) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  files_->ChooseDate(date);
}

void ExecAddPool::OnFiles() {
  // Having the files does not yet mean showing content: the filter may leave no rows and show the
  // empty tab instead. Any other state of the files goes to the tab unchanged.
  if (files_->tab_item() == market_tools::kTabContent) {
    ApplyFilter();
  } else {
    ShowTab(files_->tab_item());
  }
}

void ExecAddPool::ApplyFilter() {
  // This kind is shown as a list that keeps the order of the file, the others as rows keyed by
  // stock, hence two filters and two view callbacks. When nothing passes, only the tab changes and
  // no rows are sent.
  if (kind_ == ExecPool::kDecrease) {
    const std::vector<TopManagerTradeStockStat> kept = FilterExecPoolInOrder(files_->in_file_order(), filter_, lookups_);
    if (kept.empty()) {
      ShowTab(market_tools::kTabEmpty);
      return;
    }
    ShowTab(market_tools::kTabContent);
    if (view_.list) view_.list(kept);
    return;
  }
  const Rows kept = FilterExecPool(files_->by_stock(), filter_, lookups_);
  if (kept.empty()) {
    ShowTab(market_tools::kTabEmpty);
    return;
  }
  ShowTab(market_tools::kTabContent);
  if (view_.rows) view_.rows(kept);
}

void ExecAddPool::ChooseTerm(int term) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (kind_ != ExecPool::kMonitor) return;
  files_->ChooseTerm(term);
}

int32_t ExecAddPool::StepDay(int n) const {
  const int32_t date = files_->date();
  const int32_t stepped = trade_days::OffsetDay(days_, date, n);
  // Zero tells the caller there is no day to move to. If the date is 20240105 and OffsetDay
  // answers 20240105, the result is 0; an answer of 20240108 is returned as it is.
  return stepped != date ? stepped : 0;
}

void ExecAddPool::OpenExplain() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  explain_.Open(L"PCGGJY", web_);
}

bool ExecAddPool::Search(const ExecFilterEdits& edits) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ReadFilterEdits(edits, filter_);
  // The result tells the caller whether a filter was applied; edits that leave nothing set return
  // false and the view is not refreshed.
  if (!filter_.AnySet()) return false;
  ApplyFilter();
  return true;
}

bool ExecAddPool::ClearSearch() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!filter_.AnySet()) return false;
  filter_.ClearBox();
  ApplyFilter();
  return true;
}

void ExecAddPool::SetDayType(int day_type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Besides filtering the rows, this value goes into the trade query of the next SelectStock.
  filter_.day_type = day_type;
  ApplyFilter();
}

void ExecAddPool::SetWatchListOnly(bool on) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  filter_.watch_list_only = on;
  ApplyFilter();
}

void ExecAddPool::SetHookOnly(bool on) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  filter_.hook_only = on;
  ApplyFilter();
}

const wchar_t* ExecAddPool::StatType() const {
  switch (kind_) {
    case ExecPool::kDecrease:
      return L"3";
    case ExecPool::kMonitor:
      // The only kind whose value depends on the term: term 0 sends 1 and any other term sends 0.
      return files_->term() == 0 ? L"1" : L"0";
    case ExecPool::kIncrease:
      break;
  }
  return L"2";
}

// Does two things: it asks the service for the stock's trades, which reach the view later, and
// returns at once the matching row from by_stock(), or null if there is none. The pointer refers
// to the loaded rows, so do not keep it across another load.
const TopManagerTradeStockStat* ExecAddPool::SelectStock(int16_t market, const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  strategy_requests::ExecListQuery query;
  query.code = AnsiToWide(code.c_str());
  query.deadline = std::to_wstring(files_->date());
  query.day_type = std::to_wstring(filter_.day_type);
  // One page of 100 trades is requested and no further page follows.
  query.page_no = 1;
  query.page_size = 100;
  query.stat_type = StatType();
  HttpRequestInfo request = strategy_requests::ExecList(*web_, query);
  ExpectOnly(receivers_->trades, trades_id_, request.id);
  web_->GetExecList(request);
  for (const auto& [id, row] : files_->by_stock()) {
    if (row.market == market && row.stockCode == code) return &row;
  }
  return nullptr;
}

void ExecAddPool::Follow(bool add, const std::string& content) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  HttpRequestInfo request =
      strategy_requests::Like(*web_, add, user_id_(), AnsiToWide(content.c_str()), kExecLikeModule);
  // Adding and removing keep separate ids, so a pending follow is not dropped by an unfollow,
  // whereas a second follow replaces the first.
  if (add) {
    ExpectOnly(receivers_->add_like, add_like_id_, request.id);
    web_->GetAddLike(request);
  } else {
    ExpectOnly(receivers_->del_like, del_like_id_, request.id);
    web_->GetDelLike(request);
  }
}

std::vector<std::pair<int16_t, std::string>> ExecAddPool::ExportList() const {
  std::vector<std::pair<int16_t, std::string>> stocks;
  if (files_->empty()) {
    if (view_.box) view_.box(L"没有符合条件的股票可以导入到可视化选股", kBoxIconError);
    return stocks;
  }
  // Exports every loaded row regardless of the filter. Both containers are appended, and one that
  // is empty adds nothing.
  for (const auto& [id, row] : files_->by_stock()) stocks.emplace_back(row.market, row.stockCode);
  for (const TopManagerTradeStockStat& row : files_->in_file_order()) stocks.emplace_back(row.market, row.stockCode);
  return stocks;
}

void ExecAddPool::Retry() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // With no failure recorded, retrying starts over from the day list; a failed file stage repeats
  // only the file work.
  if (day_list_failed_ || files_->failed_stage() == kStageNone) {
    RequestDayList();
  } else {
    files_->Retry();
  }
}

}  // namespace exec_pages
