/*
 * Ties one pool's chosen date and term to the md5 gate and holds the rows parsed from the file the
 * gate settles on. The constructor gives the gate the file names of each term, a parser and three
 * callbacks. ChooseDate, ChooseTerm and Retry start checks, and the results come back through
 * ParseFile and then the callbacks. These end in Show, which stores the tab item and the failed
 * stage before telling the owner. Without a date no check starts, but the term is still
 * remembered.
 */
#include "panels/market/tools/exec/exec_stat_files.h"

#include <utility>

#include "base/text/encoding.h"
#include "panels/market/common/stat_xml_reader.h"
#include "panels/market/tools/tool_tab_items.h"
#include "src/logmgr/fw_log.h"

namespace exec_pages {

namespace {

// Valid terms run from 0 to this count less one, so the increase and decrease pools accept term 0
// alone.
int Terms(ExecPool pool) { return pool == ExecPool::kMonitor ? 2 : 1; }

}  // namespace

const wchar_t* ExecStatFiles::PageName(ExecPool pool) {
  switch (pool) {
    case ExecPool::kIncrease:
      return L"MarketHuShenToolExecAddPositionPanel";
    case ExecPool::kDecrease:
      return L"MarketHuShenToolExecDecPositionPanel";
    case ExecPool::kMonitor:
      break;
  }
  return L"MarketHuShenToolExecMonitorPoolPanel";
}

std::string ExecStatFiles::DataFileName(ExecPool pool, int term) {
  switch (pool) {
    case ExecPool::kIncrease:
      return "TopManagerTrade_Incr.xml.gz";
    case ExecPool::kDecrease:
      return "TopManagerTrade_Decr.xml.gz";
    case ExecPool::kMonitor:
      break;
  }
  return term == 0 ? "TopManagerTrade_Short.xml.gz" : "TopManagerTrade_Long.xml.gz";
}

// All pools and terms fetch the same time file from the server; separate local names keep one's
// copy from overwriting another's in the date folder.
std::string ExecStatFiles::TimeFileName(ExecPool pool, int term) {
  switch (pool) {
    case ExecPool::kIncrease:
      return "exec_add_position_time.xml";
    case ExecPool::kDecrease:
      return "exec_dec_position_time.xml";
    case ExecPool::kMonitor:
      break;
  }
  return term == 0 ? "exec_monitor_time_short.xml" : "exec_monitor_time_long.xml";
}

ExecStatFiles::ExecStatFiles(ExecPool pool, std::function<void()> changed, ExecStockKnown known, DataWeb* web,
                             size_t max_xml_bytes)
    : pool_(pool),
      changed_(std::move(changed)),
      known_(std::move(known)),
      max_xml_bytes_(max_xml_bytes),
      tab_item_(market_tools::kTabEmpty) {
  market_common::StatGateConfig config;
  config.family = market_common::kExecStatFamily;
  config.remote_time_file = kExecTimeFileOnServer;
  // Pushed in term order, so the gate's selector index is the term itself; Select, ForgetRows and
  // recorded_md5 rely on this.
  for (int term = 0; term < Terms(pool); ++term) {
    config.selectors.push_back({DataFileName(pool, term), TimeFileName(pool, term)});
  }
  config.page_name = PageName(pool);
  config.max_xml_bytes = max_xml_bytes;
  config.dated = true;
  config.empty_stamp_is_current = false;
  config.copy_must_read = true;
  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { Show(market_tools::kTabLoading, kStageNone); };
  callbacks.failed = [this](market_common::StatGateStage stage) {
    // Any stage but the time file counts as the data file. The day-list stage is not set here.
    Show(market_tools::kTabFailed,
         stage == market_common::StatGateStage::kTimeFile ? kStageTimeFile : kStageDataFile);
  };
  // A file that reads well but yields no rows, for instance because the code table knows none of
  // its stocks, shows the empty item and not the failure.
  callbacks.ready = [this](int) { Show(empty() ? market_tools::kTabEmpty : market_tools::kTabContent, kStageNone); };
  gate_ = std::make_unique<market_common::StatFileGate>(
      std::move(config), [this](int term, const std::wstring& xml) { return ParseFile(term, xml); },
      std::move(callbacks), web);
}

ExecStatFiles::~ExecStatFiles() = default;

std::filesystem::path ExecStatFiles::Folder() const { return std::filesystem::path(WideToUtf8(gate_->Folder())); }

const std::string& ExecStatFiles::recorded_md5(int term) const { return gate_->recorded_md5(term); }

void ExecStatFiles::ChooseDate(int32_t date) {
  date_ = date;
  gate_->SetDate(date);
  // The rows of the earlier date stay until the new ones are read, as after a failure; the
  // monitoring pool starts every check with none.
  if (date == 0 || pool_ == ExecPool::kMonitor) ClearRows();
  if (date == 0) {
    Show(market_tools::kTabEmpty, kStageNone);
    return;
  }
  // The recorded stamps lie in the date's folder, so they are loaded after SetDate and before
  // Select compares them.
  gate_->LoadMd5Config();
  gate_->Select(term_);
}

void ExecStatFiles::ChooseTerm(int term) {
  // An out-of-range term changes nothing and runs no callback. The current term chosen again is
  // not skipped: its rows are cleared and it is checked anew.
  if (term < 0 || term >= Terms(pool_)) return;
  term_ = term;
  ClearRows();
  if (date_ == 0) {
    Show(market_tools::kTabEmpty, kStageNone);
    return;
  }
  gate_->Select(term);
}

void ExecStatFiles::Retry() { gate_->Retry(); }

void ExecStatFiles::ClearRows() {
  by_stock_.clear();
  in_file_order_.clear();
  // The rows of every term are gone: an equal stamp reads its copy again.
  for (int term = 0; term < Terms(pool_); ++term) gate_->ForgetRows(term);
}

// The term is not needed: one set of rows serves all terms, and each file read replaces the set.
bool ExecStatFiles::ParseFile(int, const std::wstring& xml_path) {
  by_stock_.clear();
  in_file_order_.clear();
  std::string bytes;
  const market_common::StatXmlStatus read = market_common::ReadStatFileCapped(xml_path, max_xml_bytes_, bytes);
  if (read == market_common::StatXmlStatus::kMissing) return false;
  if (read == market_common::StatXmlStatus::kTooLarge) {
    fw::log::LogError(L"%s::ParseFile %s is over %u bytes, not read", PageName(pool_), xml_path,
                      static_cast<unsigned>(max_xml_bytes_));
    return false;
  }
  std::vector<TopManagerTradeStockStat> rows;
  // The decrease pool leaves incrSuccessRatioMonth6 and profitReturnRangeMonth6 at the row's
  // defaults, even when the file carries them.
  const ExecStatFields fields = pool_ == ExecPool::kDecrease ? ExecStatFields::kWithoutIncrease : ExecStatFields::kAll;
  // A read status other than kOk that got past the two tests above takes a default result, whose
  // ok is false, and so is logged as a parse error below.
  const ExecStatReadResult result =
      read == market_common::StatXmlStatus::kOk ? ReadExecStatRows(std::move(bytes), known_, fields, rows, max_xml_bytes_)
                                                : ExecStatReadResult{};
  if (!result.ok) {
    fw::log::LogError(L"%s::ParseFile解析xml文件错误", PageName(pool_));
    return false;
  }
  // One container is filled and the other stays empty, which is why empty() tests both.
  if (pool_ == ExecPool::kDecrease) {
    in_file_order_ = std::move(rows);
  } else {
    by_stock_ = ExecStatByStock(rows);
  }
  return true;
}

// Both fields are set before the callback, so the owner can read them inside it. It runs even when
// the item is unchanged, as new rows may stand behind the same item.
void ExecStatFiles::Show(int tab_item, int stage) {
  tab_item_ = tab_item;
  failed_stage_ = stage;
  if (changed_) changed_();
}

}  // namespace exec_pages
