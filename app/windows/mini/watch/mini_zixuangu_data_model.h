// MiniZiXuanGuDataModel: the model of one mini watch-list group's compact grid. It lists one
// plate's securities in the watch-list's order with three columns (name, latest, change ratio)
// read from the market data store's current quote, and subscribes all its rows while its
// group is expanded and the mini window shown.
//
// Subscriptions go one of two ways, by the "OptStock" switch old_logic:
//   - old logic (the default): single-stock registrations (quote kind 15, request kind 0)
//     through the grid models' feed, one feed per security, so a change of the plate's rows
//     while expanded sends only the difference: feeds for the added, releases of the removed;
//   - otherwise the watch-list registration, asked through the typed receiver.
// Both come back by themselves after a drop: the feed registers again on "connected", and the
// receiver asks again when the link returns, so an expanded group keeps its quotes after a
// reconnect reported as 2 then 0.
//
// Data changes reach the group through the shared throttle (notify_throttle.h).
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/ui_data/answer_receiver.h"
#include "data_center/structs/records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "watchlist/zxg_object.h"

class MiniGridCtrl;

class MiniZiXuanGuDataModel : public GridListDataModel, public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // What the model tells its group: the row the user selected.
  class ICurrStockChangedHandler {
   public:
    virtual ~ICurrStockChangedHandler() = default;
    virtual void OnCurrStockChanged(int16_t market, const std::wstring& code) = 0;
    virtual void RetargetStock(int16_t market, const std::wstring& code) = 0;
  };
  using DataChanged = std::function<void(unsigned)>;

  // Column-table ids: name, latest, change ratio.
  static constexpr int kNameColumn = 1;
  static constexpr int kRatioColumn = 2;
  static constexpr int kLatestColumn = 3;
  // Quote kinds of the old registration.
  static constexpr int32_t kQuoteKind = 15;
  static constexpr int32_t kRequestKind = 0;
  // Colours (0x00BBGGRR).
  static constexpr COLORREF kGrey = 0xC4BFBC;
  static constexpr COLORREF kRise = 0x2728EA;
  static constexpr COLORREF kFall = 0x0FBA0F;
  static constexpr COLORREF kNameColour = 0x57C5BF;

  // |changed| hears of data changes (through the throttle); |second| is kept and never called.
  MiniZiXuanGuDataModel(DataChanged changed, std::function<void()> second = {});
  ~MiniZiXuanGuDataModel() override;

  // GridListDataModel.
  int GetColumnCount() override { return static_cast<int>(columns_.size()); }
  int GetRowCount() override { return static_cast<int>(rows_.size()); }
  int GetColumnWidth(int column) override;
  int GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                    UINT& format) override;
  int GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color, COLORREF& background,
                       UINT& format) override;
  int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                  COLORREF& background, UINT& format, bool& rich) override;
  void OnSelect(int row, int column) override;
  void OnDBClick(int row, int column) override;
  void ClearCache() override {}

  void SetGrid(MiniGridCtrl* grid) { grid_ = grid; }
  void SetHandler(ICurrStockChangedHandler* handler) { handler_ = handler; }
  void SetPlateId(int plate_id) { plate_id_ = plate_id; }
  int plate_id() const { return plate_id_; }
  void SetModelVisible(bool visible) { visible_ = visible; }
  bool model_visible() const { return visible_; }
  bool pushing() const { return pushing_; }
  int32_t opt_request_id() const { return opt_req_id_; }
  int row_count() const { return row_count_; }
  const std::vector<ZxgStockInfo>& rows() const { return rows_; }
  const std::vector<data_center::structs::StkInfo>& registered() const { return registered_; }

  // Subscribes (on) or releases (off) every row, by the old-logic switch.
  void RegistHqToSvr(bool on);
  void RegistHqToSvrOld(bool on);
  // Reloads the plate's rows; returns their number.
  int ResetSortZxgIndex();
  // The rows changed while expanded: registers the added and releases the removed.
  void OnUpdatazxgRegist();
  // Watch-list stock-change signal.
  void OnZXGDataChanged(int kind, int extra, int plate_id);
  // Throttled data-changed notification.
  void NotifyDataChanged();

  // The old-logic switch as read from "OptStock" (true when the module is missing).
  static bool UseOldLogic();

 private:
  using Batch = std::pair<std::vector<data_center::structs::StkInfo>, std::unique_ptr<grid_models::StockHqFeed>>;
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnRegStockHq(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                    const data_center::structs::ResultMsg& result);
  void OnRegOptStockHq(const data_center::structs::RegOptStockHq_ans& answer,
                       const data_center::structs::RegOptStockHq_req&, const data_center::structs::ResultMsg& result);
  std::vector<data_center::structs::StkInfo> RowStocks() const;
  void StartBatch(std::vector<data_center::structs::StkInfo> stocks);
  void StopBatches();
  bool AskOpt(bool on);
  void GetStockCodeList(std::vector<StockCodeItem>& out) const;

  std::vector<int> columns_;
  std::vector<ZxgStockInfo> rows_;
  int row_count_ = 0;
  std::vector<data_center::structs::StkInfo> registered_;
  int plate_id_ = 0;
  bool visible_ = false;
  bool pushing_ = false;
  bool opt_wanted_ = false;
  int32_t opt_req_id_ = 0;  // the watch-list registration's id, 0 when none
  MiniGridCtrl* grid_ = nullptr;
  ICurrStockChangedHandler* handler_ = nullptr;
  DataChanged changed_;
  std::function<void()> second_;
  std::vector<Batch> batches_;
  ui_data::AnswerReceiver<data_center::structs::RegStockHq_ans, data_center::structs::RegStockHq_req> quotes_;
  ui_data::AnswerReceiver<data_center::structs::RegOptStockHq_ans, data_center::structs::RegOptStockHq_req> opt_;
  platform::ThreadChecker thread_checker_;
};
