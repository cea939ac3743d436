// ExecStatFiles: one executives' pool page's statistics files for the trade date it chose, on
// the shared md5 gate: the time file of the date is fetched at every choice and the pool's data
// file only when the time file's stamp differs from the one recorded in the date folder's
// "md5config.ini" (a missing stamp never matches, and a recorded one counts only while its XML
// exists and reads); otherwise the cached XML is read. The rows then are the pool's: by stock,
// the first row of a stock kept (the increase and monitoring pools), or in file order with
// duplicates (the decrease pool); only stocks of the code table enter.
//
// The monitoring pool has two terms (0 short, 1 long), each with its own files and recorded
// stamp; a check is of the current term and starts with no rows.
//
// What the page shows follows tab_item(): loading, the rows, no rows, or the failure with its
// failed stage (2 the time file, 3 the data file), which Retry repeats. A failure keeps the rows
// and the recorded stamps as they were. Only the replies to the latest check are acted on.
//
// Thread safety: UI thread only (the gate checks it in debug builds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/stat_file_gate.h"
#include "panels/market/tools/exec/exec_stat_rows.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

class DataWeb;

namespace exec_pages {

enum class ExecPool { kIncrease, kDecrease, kMonitor };

// The failed stages the pages show beside their failure item; the date list is the page's own.
constexpr int kStageNone = 0;
constexpr int kStageDayList = 1;
constexpr int kStageTimeFile = 2;
constexpr int kStageDataFile = 3;

constexpr char kExecTimeFileOnServer[] = "Top_Manage_Trade_Date.xml";

class ExecStatFiles {
 public:
  // |changed| runs whenever tab_item() may have changed: a check started, failed or was read.
  // |web| null: the process's client.
  ExecStatFiles(ExecPool pool, std::function<void()> changed, ExecStockKnown known = CodeTableKnows(),
                DataWeb* web = nullptr, size_t max_xml_bytes = kExecStatMaxBytes);
  ~ExecStatFiles();
  ExecStatFiles(const ExecStatFiles&) = delete;
  ExecStatFiles& operator=(const ExecStatFiles&) = delete;

  // A trade date chosen (yyyymmdd): its recorded stamps, then the check of the current term.
  // 0 (no date): no rows, nothing fetched.
  void ChooseDate(int32_t date);
  // The monitoring pool's term (0 or 1): a check of its files for the current date.
  void ChooseTerm(int term);
  // Repeats the failed request; nothing when nothing failed.
  void Retry();

  int32_t date() const { return date_; }
  int term() const { return term_; }
  int tab_item() const { return tab_item_; }
  int failed_stage() const { return failed_stage_; }
  // The rows of the increase and monitoring pools.
  const std::map<int32_t, TopManagerTradeStockStat>& by_stock() const { return by_stock_; }
  // The rows of the decrease pool.
  const std::vector<TopManagerTradeStockStat>& in_file_order() const { return in_file_order_; }
  bool empty() const { return by_stock_.empty() && in_file_order_.empty(); }
  // The date's cache folder and the stamp recorded for a term's data file.
  std::filesystem::path Folder() const;
  const std::string& recorded_md5(int term = 0) const;

  // The pool's page name in log lines, and a term's data file and local time file.
  static const wchar_t* PageName(ExecPool pool);
  static std::string DataFileName(ExecPool pool, int term = 0);
  static std::string TimeFileName(ExecPool pool, int term = 0);

 private:
  bool ParseFile(int term, const std::wstring& xml_path);
  void ClearRows();
  void Show(int tab_item, int stage);

  const ExecPool pool_;
  const std::function<void()> changed_;
  const ExecStockKnown known_;
  const size_t max_xml_bytes_;
  int32_t date_ = 0;
  int term_ = 0;
  int tab_item_;
  int failed_stage_ = kStageNone;
  std::map<int32_t, TopManagerTradeStockStat> by_stock_;
  std::vector<TopManagerTradeStockStat> in_file_order_;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace exec_pages
