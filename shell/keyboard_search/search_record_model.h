// SearchRecordModel: a search window's recent list: at most 10 rows, front = most recently
// opened, shown while the search text is empty. Made with the window (making sure the history
// table exists), filled from the table by Reload, grown by AddRecord as the user opens
// securities.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/keyboard_search/search_result_item.h"
#include "platform/threading/thread_checker.h"

namespace data_center {
class CPTDBEngine;
}

class SearchRecordModel {
 public:
  static constexpr size_t kMaxRecords = 10;

  // Where the rows come from; the defaults are the process's (GetSearchRecordDBPath, the
  // logged-in user, the process-wide engine).
  struct Env {
    std::wstring db_path;
    std::function<std::wstring()> user;
    data_center::CPTDBEngine* engine = nullptr;
  };
  static Env DefaultEnv();

  SearchRecordModel();
  explicit SearchRecordModel(Env env);
  SearchRecordModel(const SearchRecordModel&) = delete;
  SearchRecordModel& operator=(const SearchRecordModel&) = delete;

  // Puts |row| at the front, saving the pick first when |save|. A row of the same code and
  // market already listed moves to the front with its stored fields; an 11th row drops the
  // oldest. A block row (market 8) gets its block kind.
  void AddRecord(const SearchResultItem& row, bool save);
  // The rows front to back; true when there is any.
  bool GetRecords(std::vector<SearchResultItem>& out) const;
  // The user's 10 newest rows from the table, newest first. A database error leaves the list as
  // it was.
  void Reload();

 private:
  void PushFront(SearchResultItem row);

  Env env_;
  std::deque<SearchResultItem> records_;
  platform::ThreadChecker ui_thread_;
};
