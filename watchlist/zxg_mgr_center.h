// ZxgMgrCenter: the user's watch-list as the grids, charts and market pages see it: the plates
// (the server's groups, the default group first, then in their order) and the securities of
// each. It loads the groups and the list from the web service, answers membership from its
// local copy, and sends every change to the service. The local rows change when the service
// accepts the change, on the plate the request named (a user who switches plates meanwhile
// does not see the change land in the plate now shown); then the list is loaded again. Two
// operations change the rows first: a removal from one plate (soft-deleted at once, put back
// when the service refuses) and a move to the top (the service's sort answers no one).
// Batch operations check their limits before anything changes; a refused batch returns its
// code and leaves rows and signals as they were.
//
// Signals: the watch-list change signal of the grids (kind 0 a plate's securities changed,
// kind 1 one moved to the top; extra 0; the plate) once for each plate whose list changed;
// the plate-change signal (zxg_object.h) after a load (3) and a plate edit.
//
// Plate rows carry a status (loaded, added, changed, soft-deleted) and an upload mark for a
// change made here since the groups were last loaded; a load brings every row back to loaded.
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
#include "webapi/web_records_fwd.h"

class DataWeb;

class ZxgMgrCenter : public IGridWatchList {
 public:
  // Plates 0 to 14 are the user's lists; plate -1 in a query means any of them.
  static constexpr int kPlateCount = 15;
  // The most securities one removal carries (refusal 7 above it); one addition carries
  // kAddLimitOneTime (refusal 6 above it), the number the grids' message names.
  static constexpr size_t kBatchLimit = kDeleteLimitOneTime;
  // The most securities the whole watch-list holds (refusal 4 above it).
  static constexpr size_t kStockLimit = 1000;
  // The refusal codes of the batch operations; 0 means the request went out. Copy and move
  // are never refused, so the codes the pages know for them (5, 8, 9) are never returned.
  static constexpr int kAllPresent = 1;
  static constexpr int kOverStockLimit = 4;
  static constexpr int kTooManyToAdd = 6;
  static constexpr int kTooManyToDelete = 7;
  // The plate argument of AddToZxg and AddToZxgBatchEx that names the current plate.
  static constexpr int kCurrentPlate = -2;

  // Created on first use.
  static ZxgMgrCenter* GetInstance();

  ZxgMgrCenter();
  ~ZxgMgrCenter();
  ZxgMgrCenter(const ZxgMgrCenter&) = delete;
  ZxgMgrCenter& operator=(const ZxgMgrCenter&) = delete;

  // The client requests go through (not owned); null: the process-wide client.
  // Another client numbers its requests afresh.
  // The web client the watch-list's requests go through (the program's unless one was set).
  DataWeb& web_client() { return Web(); }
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
  // Changes sent whose reply has not come.
  size_t PendingChanges() const { return pending_.size(); }

  // The groups again (and the list); the plates follow through the plate-change signal (3).
  void RequestGroupList() { Load(); }

  // The plate the watch-list board shows while it is visible, 0 otherwise.
  void SetCurrentPlate(int plate_id);
  int current_plate() const { return current_plate_; }

  // True when the plate holds the security and the market's code table has the code.
  bool IsInZxg(short market, const std::wstring& code, int plate_id) override;
  // Sends the addition of one security to the plate (kCurrentPlate: the current one); 0.
  int AddToZxg(short market, const std::wstring& code, int plate_id) override;
  int DelFromZxg(short market, const std::wstring& code, int plate_id) override;
  // kAllPresent when the plate holds every security given, kOverStockLimit when the new ones
  // would take the watch-list over kStockLimit, kTooManyToAdd for more than kAddLimitOneTime
  // given; else 0: the new ones were sent (or, for a local-only plate, added here).
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) override;
  // kTooManyToDelete for more than kBatchLimit securities (nothing sent), else
  // DelFromZxgBatch's 0.
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override;
  // The live plates in plate order.
  std::vector<ZxgPlateInfo> GetPlateList() override;

  // Sends the addition of |stocks| to the plate as they are (no filter, no limit); 0.
  int AddZxgToServerBatch(const std::vector<ZxgStockInfo>& stocks, int plate_id);
  // Sends the move of |stocks| from |from_plate| to |to_plate|; 0.
  int MoveZXGToPlateBatch(const std::vector<ZxgStockInfo>& stocks, int to_plate, int from_plate);
  // Sends the removal of |stocks| from the whole watch-list, with no count limit; 0.
  int DelFromZxgBatch(const std::vector<ZxgStockInfo>& stocks);
  // kTooManyToDelete for more than kBatchLimit stocks (nothing done); else the stocks leave
  // the plate here at once (stock-change signal), the removal is sent, and 0. A refused
  // removal puts them back.
  int DelFromPlateBatch(const std::vector<ZxgStockInfo>& stocks, int plate_id);
  // The stock becomes the plate's first (stock-change signal, kind 1) and the plate's new
  // order is sent. False when the plate does not hold it.
  bool MoveToTop(short market, const std::string& code, int plate_id);
  // The plate's stocks in |order| (a drag in a plate's grid): the stock-change signal fires with
  // kind 1 and the new order goes to the server. False, and nothing changed, for an unknown
  // plate or an order that is not of the plate's stocks.
  bool SetPlateOrder(int plate_id, const std::vector<ZxgStockInfo>& order);
  // True when the watch-list already holds kStockLimit stocks or would exceed it with |n| more.
  bool IsOverStockLimit(size_t n) const;

  // Plate edits. Each sends its request and changes the row when the service accepts it
  // (status and upload mark set, plate-change signal); a refusal ("400002": the name is
  // taken; any other) changes nothing. False when nothing was sent.
  // AddPlate: a new row (added), or for an id whose row exists (a soft-deleted one) the row
  // rewritten (changed), placed last. With |group_id| the service holds the group already
  // (the group-name dialog created it), so the row changes at once and nothing is sent.
  bool AddPlate(int plate_id, const std::wstring& name, const std::string& group_id = std::string());
  bool ModifyPlateName(int plate_id, const std::wstring& name);
  // Soft-deletes the row (status deleted, delete time) and empties the plate.
  bool DeletePlate(int plate_id);
  // The rename and delete of a group the service already renamed or deleted (the board's
  // group-name dialog and its delete request asked it): the row changes here alone, and
  // nothing is sent. False for the default plate (delete), an unknown plate or a blank name.
  bool RenamePlateHere(int plate_id, const std::wstring& name);
  bool DeletePlateHere(int plate_id);
  // Moves plate |src| to the place of plate |dst| in the plate order: a new position key,
  // status changed and upload mark in one step. The service keeps no plate order, so nothing
  // is sent. False when either is not a live plate, or the move would put |src| before the
  // default plate.
  bool InsertPlatePosition(int dst, int src);
  // The first id in 1 to 14 that no live plate uses; -1 when all are used.
  int GetAvailablePlateid() const;
  // The server group of the plate; empty for a plate the table does not hold.
  std::string GetServerGroupId(int plate_id) const;

  // The guest's rows of this run: while the guest is logged in, the manager keeps its plates'
  // stocks; HasGuestZxgData is true when, with another account current, some of them are not
  // in its watch-list; MergeGuestZxgData sends those as additions to plate 0 (in requests of
  // at most kBatchLimit), forgets the guest's rows and loads the watch-list again.
  bool HasGuestZxgData() const;
  void MergeGuestZxgData();

  // The plate table again, in plate order (position key); counts follow the local list.
  void LoadPlateInfo();
  // A copy of the live plate records in plate order; with |with_deleted| the soft-deleted
  // rows too.
  std::vector<ZxgPlateRecord> GetPlateRecords(bool with_deleted = false);
  // Empty for a plate the table does not hold.
  std::wstring GetPlateName(int plate_id);
  // The plate's securities whose code the market code table holds.
  int GetZxgCount(int plate_id);
  // Replaces the local copy (a restored session, tests): the plates and each plate's
  // securities in order; emits the plate-change signal (3) and the stock-change signal (0)
  // of each plate whose list changed.
  void SetLocalCopy(std::vector<ZxgPlateRecord> plates, std::map<int, std::vector<ZxgStockInfo>> stocks);

 private:
  // A change sent and not yet answered: what it does to the rows when the service accepts it
  // (or, for a soft delete, what comes back when it refuses).
  struct Pending {
    enum Kind { kAdd, kDeleteAll, kDeleteFromPlate, kMove, kAddPlate, kRenamePlate, kDeletePlate };
    Kind kind = kAdd;
    int plate = 0;       // the plate the request names
    int from_plate = 0;  // a move's source
    std::vector<ZxgStockInfo> stocks;
    std::vector<std::pair<size_t, ZxgStockInfo>> removed;  // a soft delete's rows and places
    std::wstring name;
  };

  static std::vector<std::wstring> KeysOf(const std::vector<ZxgStockInfo>& stocks);
  DataWeb& Web();
  std::wstring GroupOf(int plate_id) const;
  ZxgPlateRecord* FindPlate(int plate_id, bool with_deleted = false);
  const ZxgPlateRecord* FindPlate(int plate_id, bool with_deleted = false) const;
  int Resolve(int plate_id) const { return plate_id == kCurrentPlate ? current_plate_ : plate_id; }
  bool Holds(int plate_id, int16_t market, const std::wstring& code) const;
  void SendAdd(std::vector<ZxgStockInfo> stocks, int plate_id);
  void SendDelete(std::vector<ZxgStockInfo> stocks, int plate_id);
  void AskList();
  void ForgetRequestOrder() { groups_asked_ = groups_answered_ = list_asked_ = list_shown_ = 0; }
  void OnGroups(bool ok, const data_web_signal::GetZxgGroupRsp& groups);
  void OnList(bool ok, const data_web_signal::ZxgListRsp& list);
  void OnChanged(bool ok, const data_web_signal::UpdateZxgRsp& reply);
  void OnMoved(bool ok, const data_web_signal::MoveZxgStockBetweenGroupsRsp& reply);
  void OnPlateRemoval(bool ok, const data_web_signal::EditZxgGroupRsp& reply);
  void OnGroupEdited(bool ok, const data_web_signal::EditZxgGroupRsp& reply);
  void OnGroupDeleted(bool ok, const data_web_signal::EditZxgGroupRsp& reply);
  // Takes the pending change of |request_id| out; false when there is none.
  bool TakePending(int64_t request_id, Pending* out);
  // The accepted change's rows: the stocks join (or leave) the plate here.
  void AddHere(int plate_id, const std::vector<ZxgStockInfo>& stocks);
  void RemoveHere(int plate_id, const std::vector<ZxgStockInfo>& stocks);
  // A plate's list changed here: its object, the counts and the stock-change signal.
  void PlateListChanged(int plate_id, int kind);
  // Numbers the positions of |list| (the plate's held list), tells the pages and sends the order.
  void SendPlateOrder(int plate_id, std::vector<ZxgStockInfo>& list);
  // A group created (no |group_id|) or renamed at the service, for plate |plate_id|.
  bool SendGroupEdit(int plate_id, const std::wstring& name, const std::string& group_id);
  void ApplyAddPlate(int plate_id, const std::wstring& name, const std::string& group_id);
  void ApplyDeletePlate(int plate_id);
  void KeepGuestRows();
  size_t StockTotal() const;

  DataWeb* web_ = nullptr;
  bool stopped_ = false;
  void Publish(const std::map<int, std::vector<ZxgStockInfo>>& stocks);

  std::vector<ZxgPlateRecord> plates_;  // in plate order, soft-deleted rows included
  std::map<int, std::vector<ZxgStockInfo>> held_;  // plate -> securities in the plate's order
  int current_plate_ = 0;
  std::map<int64_t, Pending> pending_;
  // The guest's stocks of this run, kept while the guest is current.
  std::vector<ZxgStockInfo> guest_rows_;
  platform::ThreadChecker thread_checker_;
  ui_data::WebAnswerReceiver<data_web_signal::GetZxgGroupRsp> groups_;
  ui_data::WebAnswerReceiver<data_web_signal::ZxgListRsp> lists_;
  ui_data::WebAnswerReceiver<data_web_signal::UpdateZxgRsp> adds_;
  ui_data::WebAnswerReceiver<data_web_signal::UpdateZxgRsp> deletes_;
  ui_data::WebAnswerReceiver<data_web_signal::MoveZxgStockBetweenGroupsRsp> moves_;
  ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> plate_removals_;
  ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> group_edits_;
  ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> group_deletes_;
  // Request ids grow: the newest groups and list asked for, and the newest that came.
  int64_t groups_asked_ = 0;
  int64_t groups_answered_ = 0;
  int64_t list_asked_ = 0;
  int64_t list_shown_ = 0;
};
