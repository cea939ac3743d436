// ZxgMgrCenter: the user's watch-list as the grids and charts see it: the plates (the server's
// groups, in their order, plate 0 first) and the securities of each. It is the least a
// watch-list manager can be: it loads the groups and the list from the web service, answers
// membership from its local copy, and sends additions and removals; the local copy changes
// only when the service's reply arrives (the list is then loaded again), after which it emits
// the watch-list change signal of the grids (kind 0, extra 0) once for each plate whose list
// changed. Each plate keeps its securities in the service's order (GetZxgPlate), and the plate
// records carry their order keys; a load of the groups emits the plate-change signal (3).
//
// It is the IGridWatchList the grids use; the program installs it at start-up with
// SetGridWatchList(ZxgMgrCenter::GetInstance()).
//
// Thread safety: UI thread only (checked in debug builds); the web client delivers its records
// on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/ui_data/web_answer_receiver.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_object.h"
#include "webapi/web_records.h"

class DataWeb;

class ZxgMgrCenter : public IGridWatchList {
 public:
  // Plates 0 to 14 are the user's lists; plate -1 in a query means any of them.
  static constexpr int kPlateCount = 15;
  // The most securities one batch request carries.
  static constexpr size_t kBatchLimit = 50;

  // Created on first use.
  static ZxgMgrCenter* GetInstance();

  ZxgMgrCenter();
  ~ZxgMgrCenter();
  ZxgMgrCenter(const ZxgMgrCenter&) = delete;
  ZxgMgrCenter& operator=(const ZxgMgrCenter&) = delete;

  // The client requests go through (not owned); null: the process-wide client.
  // Another client numbers its requests afresh.
  void SetWebClient(DataWeb* web) {
    web_ = web;
    ForgetRequestOrder();
  }
  // Asks the service for the groups and the whole list; the copy follows when they arrive.
  void Load();
  // True once the newest groups and list asked for have come (or failed).
  bool Settled() const;
  // Back to an empty watch-list (logout, tests); a stopped manager works again.
  void Clear();
  // The shut-down's step: nothing more is sent and answers still on their way are dropped, so
  // no reply lands in a list while the windows and the web client go.
  void Stop();
  bool stopped() const { return stopped_; }

  // True when the plate holds the security and the market's code table has the code.
  bool IsInZxg(short market, const std::wstring& code, int plate_id) override;
  int AddToZxg(short market, const std::wstring& code, int plate_id) override;
  int DelFromZxg(short market, const std::wstring& code, int plate_id) override;
  // 6 for more than kBatchLimit securities, else 0.
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) override;
  // 7 for more than kBatchLimit securities, else 0.
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override;
  std::vector<ZxgPlateInfo> GetPlateList() override;

  // The plate table again, in plate order (position key); counts follow the local list.
  void LoadPlateInfo();
  // A copy of the plate records in plate order.
  std::vector<ZxgPlateRecord> GetPlateRecords();
  // Empty for a plate the table does not hold.
  std::wstring GetPlateName(int plate_id);
  // The plate's securities whose code the market code table holds.
  int GetZxgCount(int plate_id);
  // Replaces the local copy (a restored session, tests): the plates and each plate's
  // securities in order; emits the plate-change signal (3) and the stock-change signal (0)
  // of each plate whose list changed.
  void SetLocalCopy(std::vector<ZxgPlateRecord> plates, std::map<int, std::vector<ZxgStockInfo>> stocks);

 private:
  using Security = std::pair<short, std::wstring>;
  DataWeb& Web();
  std::wstring GroupOf(int plate_id) const;
  void SendAdd(const std::vector<std::wstring>& keys, int plate_id);
  void SendDelete(const std::vector<std::wstring>& keys, int plate_id);
  void AskList();
  void ForgetRequestOrder() { groups_asked_ = groups_answered_ = list_asked_ = list_shown_ = 0; }
  void OnGroups(bool ok, const data_web_signal::GetZxgGroupRsp& groups);
  void OnList(bool ok, const data_web_signal::ZxgListRsp& list);
  void OnChanged(bool ok, const data_web_signal::UpdateZxgRsp& reply);

  DataWeb* web_ = nullptr;
  bool stopped_ = false;
  void Publish(const std::map<int, std::vector<ZxgStockInfo>>& stocks);

  std::vector<ZxgPlateRecord> plates_;
  std::vector<std::string> group_ids_;  // the server group of each plate, by plate id
  std::map<int, std::vector<ZxgStockInfo>> held_;  // plate -> securities in the plate's order
  platform::ThreadChecker thread_checker_;
  ui_data::WebAnswerReceiver<data_web_signal::GetZxgGroupRsp> groups_;
  ui_data::WebAnswerReceiver<data_web_signal::ZxgListRsp> lists_;
  ui_data::WebAnswerReceiver<data_web_signal::UpdateZxgRsp> adds_;
  ui_data::WebAnswerReceiver<data_web_signal::UpdateZxgRsp> deletes_;
  // Request ids grow: the newest groups and list asked for, and the newest that came.
  int64_t groups_asked_ = 0;
  int64_t groups_answered_ = 0;
  int64_t list_asked_ = 0;
  int64_t list_shown_ = 0;
};
