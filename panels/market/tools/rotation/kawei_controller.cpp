/*
 * Supplies sector values for a chosen date and period and hands them to the handler.
 * SetDateAndPeriod picks the source: a history date is read from the store, while the current date
 * downloads a file first and turns to live quotes if the download fails or the file has nothing
 * yet for the period. In live mode each successful quote answer makes OnQuotes value the whole of
 * codes_ again from the store. live_mode_ ties these paths together: Start does nothing unless it
 * is set, so a restored link cannot restart the feed while file or history values are shown.
 */
#include "panels/market/tools/rotation/kawei_controller.h"

#include <cwctype>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/rotation/kawei_live_values.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace structs = data_center::structs;

namespace {

// The code-table market whose refresh can change the sectors of the theme groups.
constexpr int16_t kSectorMarket = 8;

// The theme groups of the page, GBK as the group file holds them.
std::vector<std::string> ThemeNames() {
  const wchar_t* const names[] = {L"五大战区",       L"外来和尚会念经", L"金融开放全球化", L"一带一路红旗下",
                                  L"青山绿水保护中", L"自力更生创新层", L"经济内循环"};
  std::vector<std::string> out;
  for (const wchar_t* n : names) out.push_back(WideToAnsi(n));
  return out;
}

}  // namespace

// theme_names_ must be filled before the body runs, because BuildCodeList looks the groups up by
// those names. The callbacks capture this, so they rely on the controller staying at one address.
CHsToolKaWeiController::CHsToolKaWeiController(DataWeb* web)
    : web_(web ? web : DataWeb::GetInstance()),
      theme_names_(ThemeNames()),
      feed_(std::vector<int32_t>(std::begin(kLiveTypes), std::end(kLiveTypes)),
            [this](const grid_models::FullMarketFeed::Answer& answer, const grid_models::FullMarketFeed::Request&,
                   const structs::ResultMsg& result) { OnQuotes(answer, result); }),
      code_tables_(
          [this](const structs::RegCodes_ans& answer, const structs::RegCodes_req& request,
                 const structs::ResultMsg& result) { OnCodes(answer, request, result); },
          nullptr),
      file_replies_(ui_data::web_answers::GetSingleFile{},
                    [this](int result, const data_web_signal::HttpRequestFileRsp& reply) { OnFileReply(result, reply); }),
      link_([this](const structs::NetStatus& status) { OnNetStatus(status); }) {
  BuildCodeList();
}

CHsToolKaWeiController::~CHsToolKaWeiController() = default;

// Reads leading digits and stops at the first other character: "20261217" gives 20261217,
// "2026-12-17" gives 2026, and empty text gives 0. The 64-bit total is checked after every digit,
// so it cannot overflow before the limit is noticed.
int32_t CHsToolKaWeiController::DateNumber(const std::wstring& date) {
  int64_t n = 0;
  for (wchar_t c : date) {
    if (c < L'0' || c > L'9') break;
    n = n * 10 + (c - L'0');
    if (n > INT32_MAX) return 0;  // no trade date is that long
  }
  return static_cast<int32_t>(n);
}

// Rebuilds the list from nothing, so a repeated call does not pile up entries. Themes or subgroups
// absent from the store's tables are skipped, which can leave just the fixed first entry.
void CHsToolKaWeiController::BuildCodeList() {
  codes_.clear();
  codes_.push_back({1, "000001"});
  const data_center::HotSectorGroupTables& tables = data_center::CPTDBEngine::GetInstance()->Blocks().hot_sector_groups();
  for (const std::string& theme : theme_names_) {
    const auto group = tables.groups.find(theme);
    if (group == tables.groups.end()) continue;
    for (const std::string& sub : group->second) {
      const auto sectors = tables.subgroups.find(sub);
      if (sectors == tables.subgroups.end()) continue;
      // A sector in two subgroups is valued twice: the page matches by position.
      codes_.insert(codes_.end(), sectors->second.begin(), sectors->second.end());
    }
  }
}

void CHsToolKaWeiController::SetDateAndPeriod(const std::wstring& date, int period) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  date_ = date;
  // period_ later indexes the ratios without a check, so it is forced into 0 to 3 here; -1 and 4
  // both become 3.
  period_ = period < 0 || period > 3 ? 3 : period;
  if (date_ == kCurrentDate) {
    DownloadTodayFile();
  } else {
    LoadHistoryDate();
  }
}

void CHsToolKaWeiController::DownloadTodayFile() {
  CParamTemplate params;
  params.SetParam(L"FILENAME", kTodayFile);
  HttpRequestFileInfo info;
  info.id = web_->NextRequestId();
  info.url = params.ExpandToStr(GetUrlTemplate(L"IDR_URL_DOWN_STATIC_FILE").c_str());
  info.fileName = kTodayFile;
  // The store reloads from its own cache root, which is the per-user data folder in the
  // program; taking it from the store keeps the download and the reload on one folder.
  info.localPath = data_center::CPTDBEngine::GetInstance()->CacheDir() + L"data/BLOCK/" + kTodayFile;
  // Only the latest choice counts: the reply to an earlier one is dropped.
  if (download_request_id_) file_replies_.Forget(download_request_id_);
  // The id is recorded and expected before the request goes out, so the reply finds both in place
  // whenever it arrives.
  download_request_id_ = info.id;
  file_replies_.Expect(info.id);
  web_->GetSingleFile(info);
}

void CHsToolKaWeiController::OnFileReply(int result, const data_web_signal::HttpRequestFileRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (reply.id != download_request_id_) return;
  if (result == 1) {
    ReadTodayFile();
  } else {
    GoLive();
  }
}

void CHsToolKaWeiController::ReadTodayFile() {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The reload has to precede the read below, otherwise the entries would be those held before the
  // download.
  store->ReloadBlockFile(kTodayFile);
  const std::vector<data_center::HotSectorRatio> entries = store->Blocks().hot_sector_ratios();
  // Only the first record says whether the day has reached the period.
  if (entries.empty() || entries.front().ratios[period_] == 0.0) {
    // With first ratios of 0.4, 0.7, 0, 0, period 1 is served from the file while period 2 comes
    // here.
    GoLive();
    return;
  }
  live_mode_ = false;
  Stop();
  std::vector<KaWeiValueItem> values;
  values.reserve(entries.size());
  for (const auto& e : entries) values.push_back({e.market, e.code, e.ratios[period_]});
  Send(values);
}

void CHsToolKaWeiController::LoadHistoryDate() {
  live_mode_ = false;
  Stop();
  std::vector<data_center::HotSectorRatio> entries;
  // When the store has no values for the date, nothing is sent and the feed stays stopped.
  if (!data_center::CPTDBEngine::GetInstance()->Blocks().GetHotSectorRatioHis(DateNumber(date_), entries)) return;
  std::vector<KaWeiValueItem> values;
  values.reserve(entries.size());
  for (const auto& e : entries) values.push_back({e.market, e.code, e.ratios[period_]});
  Send(values);
}

void CHsToolKaWeiController::GoLive() {
  // The flag must be set before Start, which returns at once without it. No values are sent here;
  // they follow from OnQuotes.
  live_mode_ = true;
  Start();
}

void CHsToolKaWeiController::Send(const std::vector<KaWeiValueItem>& values) {
  if (handler_) handler_->OnKaWeiData(values);
}

void CHsToolKaWeiController::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!live_mode_) return;
  feed_.Start();
}

void CHsToolKaWeiController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  feed_.Stop();
}

void CHsToolKaWeiController::OnQuotes(const grid_models::FullMarketFeed::Answer& answer,
                                      const structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo("CHsToolKaWeiController::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
                     static_cast<int>(answer.size()));
    return;
  }
  // Whatever the answer held, the store now has fresher quotes: every value is read anew.
  const std::vector<KaWeiValueItem> values = KaWeiLiveValues(codes_, *data_center::CPTDBEngine::GetInstance());
  // An empty result is held back, so a live update never hands the handler an empty list.
  if (!values.empty()) Send(values);
}

void CHsToolKaWeiController::OnCodes(const structs::RegCodes_ans& answer, const structs::RegCodes_req&,
                                     const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Other markets, failed answers and a zero flag leave codes_ as it is. After a rebuild nothing
  // is sent straight away; the next quote answer uses the new list.
  if (result.code != 0 || answer.shtMarket != kSectorMarket || answer.shtFlag == 0) return;
  BuildCodeList();
}

void CHsToolKaWeiController::OnNetStatus(const structs::NetStatus& status) {
  const int32_t code = status.eNetStatusCode;
  fw::log::LogInfo(L"[CHsHqAgrdController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                   code == 0 ? L"长连接正常" : L"网络断了？？？");
  if (code != 0) return;  // a lost link: the feed forgets what it held by itself
  // A hidden panel does not restart the feed when the link returns, and Start still applies its
  // own live-mode check.
  if (handler_ && handler_->IsPanelVisible()) {
    fw::log::LogInfo(L"[CHsHqAgrdController] HQ_RegStockHq . 网络连接上后继续发起请求...");
    Start();
  }
}
