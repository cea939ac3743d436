// CMonitorStockDBObject: the user's monitored stocks, one small SQLite file per account
// ("monitorstockinfo.dat" in the account's folder under the work folder) with one table of
// (market, code) in the order they were added, and the same list held in memory for the pages.
// Every change runs in a transaction, rolled back when any step fails, so the file and the
// in-memory list never disagree.
//
// Answers of the changes (the pages read them by value):
//   AddMonitorStock: 0 added; 1 already stored; 2 database error (nothing changed);
//                    3 not a searchable security of the market.
//   DelMonitorStock: 0 deleted; 1 not stored; 2 database error (nothing changed).
// A file whose owner-write permission is cleared is opened read-only and every change to it is
// refused with 2, as a file marked read-only is elsewhere.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "platform/threading/thread_checker.h"

// One monitored security as the lists hand it out. |rowNumber| is 0 in every stored list; a page
// writes the 1-based row of the item into its own copy when it draws it.
struct MonitorStockItem {
  int16_t market = 0;
  std::wstring code;
  int32_t rowNumber = 0;
};

// The folder name of |account| under the work folder: the name itself, except that "/", "\",
// "%", control characters and a name of only dots are percent-encoded (UTF-8 bytes), and an
// empty name becomes "%", so no name reaches outside the work folder or shares another's folder.
std::wstring MonitorAccountFolderName(const std::wstring& account);

class CMonitorStockDBObject {
 public:
  static constexpr const wchar_t* kFileName = L"monitorstockinfo.dat";

  CMonitorStockDBObject();
  ~CMonitorStockDBObject();
  CMonitorStockDBObject(const CMonitorStockDBObject&) = delete;
  CMonitorStockDBObject& operator=(const CMonitorStockDBObject&) = delete;

  // The process's store.
  static CMonitorStockDBObject* GetInstance();
  // Closes the file and forgets the folder and the list (tests, between runs).
  void Reset();

  // Makes |account|'s folder under the work folder (UserDataMgr) and aims the store at its file;
  // the open file, if any, is closed and the list emptied. False when the work folder is not set
  // or the folder cannot be made.
  bool InitUserDir(const std::wstring& account);
  // Opens the file and creates its table when missing (logged on failure).
  void InitMonitorStockDB();
  // Reads every stored (market, code) into memory, in stored order.
  void LoadMonitorStock();
  // Appends the stored securities whose codes the market's code table holds, in stored order,
  // with row numbers 0; the number appended.
  int GetMonitorStockList(std::vector<MonitorStockItem>& out) const;
  // |account| names whose list the caller means; the store works on the folder InitUserDir set.
  int AddMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account);
  int DelMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account);
  // Non-zero when the list holds the security and the market's code table holds its code.
  int IsMonitorStock(int16_t market, const std::wstring& code, const std::wstring& account) const;

  // The file the store is aimed at (empty before InitUserDir).
  const std::wstring& db_path() const { return db_path_; }

 private:
  bool Stored(int16_t market, const std::wstring& code) const;

  std::wstring db_path_;
  std::unique_ptr<fc::SQLite3DB> db_;
  std::vector<std::pair<int16_t, std::wstring>> stocks_;
  platform::ThreadChecker thread_checker_;
};
