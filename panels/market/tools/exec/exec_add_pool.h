// ExecAddPool: what the increase pool page does apart from its controls. It asks the server for
// the executives' trading days, reads the chosen day's statistics files on the md5 gate, filters
// the pool by the filter box, the period and the two options, asks the selected stock's trades,
// follows and unfollows stocks, and lists the pool for the visual stock picking. The page hands
// it what the user did and shows what its View is told.
//
// A new period or option filters the rows already read again; nothing is downloaded. Only the
// replies to the latest request of each kind are acted on.
//
// The decrease pool runs on it too (ExecPool::kDecrease): its rows are in file order, a stock
// listed twice twice, and are filtered, shown and exported so; its trade list is of sales
// (STATTYPE 3); its page has neither options nor charts.
//
// So does the monitoring pool (ExecPool::kMonitor): two terms, each with its own files, whose
// trade lists are asked as STATTYPE 1 (short) and 0 (long); it steps the chosen day one trading
// day back or forth and opens the pool's explanation link. The steps walk the day list of the
// pool's own last reply, not the shared calendar's list, which another page may have replaced
// with its own days since.
//
// Thread safety: UI thread only; the day list, which the web client delivers on its logic
// thread, reaches the View on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/common/function_explain.h"
#include "panels/market/tools/exec/exec_pool_filter.h"
#include "panels/market/tools/exec/exec_stat_files.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class DataWeb;

namespace exec_pages {

// The message boxes' icons.
constexpr int kBoxIconOk = 1;
constexpr int kBoxIconWarning = 3;
constexpr int kBoxIconError = 4;

// The module the executives' follows belong to.
constexpr int32_t kExecLikeModule = 300;

class ExecAddPool {
 public:
  using Rows = std::map<int32_t, TopManagerTradeStockStat>;
  struct View {
    std::function<void(int tab_item)> tab;
    // The trading days in reply order, the last to be selected; then the picker is enabled.
    std::function<void(const std::vector<int32_t>& days)> days;
    // The rows that passed the filter, never empty.
    std::function<void(const Rows& kept)> rows;
    // The same for the decrease pool, in file order.
    std::function<void(const std::vector<TopManagerTradeStockStat>& kept)> list;
    std::function<void(const std::vector<data_web_signal::ExecTradeItem>& trades)> trades;
    std::function<void(const std::wstring& text, int icon)> box;
  };

  // |web| null: the process's client; |user_id| null: the logged-in user's.
  ExecAddPool(View view, ExecFilterLookups lookups = ProcessFilterLookups(), DataWeb* web = nullptr,
              ExecStockKnown known = CodeTableKnows(), std::function<int32_t()> user_id = nullptr,
              ExecPool kind = ExecPool::kIncrease);
  ~ExecAddPool();
  ExecAddPool(const ExecAddPool&) = delete;
  ExecAddPool& operator=(const ExecAddPool&) = delete;

  void RequestDayList();
  // The picker's date: the gate's check of that day's files, which ends in the filter pass.
  void ChooseDate(int32_t date);
  // The filter box's search; false (nothing done) when every edit is empty.
  bool Search(const ExecFilterEdits& edits);
  // Unsets the text and thresholds; false (nothing done) when none was set.
  bool ClearSearch();
  void SetDayType(int day_type);
  // The monitoring pool's term (0 short, 1 long): that term's files for the same day.
  void ChooseTerm(int term);
  // The day |n| trading days from the chosen one in the last day list, or 0 when there is no
  // step: the chosen day at an end of the list or not in it. The page puts a day it gets on
  // the picker, which chooses it.
  int32_t StepDay(int n) const;
  // Asks for the pool's explanation link; an http(s) link in the reply opens in the browser.
  void OpenExplain();
  void SetWatchListOnly(bool on);
  void SetHookOnly(bool on);
  // The selected stock: asks its trades and gives its row (null when the pool has none).
  const TopManagerTradeStockStat* SelectStock(int16_t market, const std::string& code);
  // Follows (|add|) or unfollows a followed content; the reply updates GetLikeMap.
  void Follow(bool add, const std::string& content);
  // The whole pool of the file in key order (the decrease pool: in file order) for the visual
  // stock picking; empty with the error box when the pool is empty.
  std::vector<std::pair<int16_t, std::string>> ExportList() const;
  void Retry();

  int tab_item() const { return tab_item_; }
  int failed_stage() const;
  int32_t trade_date() const { return files_->date(); }
  int term() const { return files_->term(); }
  int64_t explain_request() const { return explain_.request_id(); }
  const ExecPoolFilter& filter() const { return filter_; }
  const Rows& pool() const { return files_->by_stock(); }
  const std::vector<TopManagerTradeStockStat>& pool_in_file_order() const { return files_->in_file_order(); }
  ExecPool kind() const { return kind_; }

 private:
  struct Receivers;

  void OnDayList(bool ok, const std::vector<int32_t>& days);
  void OnFiles();
  void ApplyFilter();
  void ShowTab(int item);
  // The trade list's STATTYPE of the pool and term.
  const wchar_t* StatType() const;

  const View view_;
  const ExecPool kind_;
  const ExecFilterLookups lookups_;
  DataWeb* const web_;
  const std::function<int32_t()> user_id_;
  ExecPoolFilter filter_;
  int tab_item_;
  bool day_list_failed_ = false;
  std::vector<int> days_;  // of the last day list
  market_common::FunctionExplainOpener explain_;
  int64_t day_list_id_ = 0, trades_id_ = 0, add_like_id_ = 0, del_like_id_ = 0;
  platform::ThreadChecker thread_checker_;
  std::unique_ptr<Receivers> receivers_;
  std::unique_ptr<ExecStatFiles> files_;  // last: its replies stop first
};

}  // namespace exec_pages
