// MiniwndController: the mini window's quote subscription of its one current stock. It hands
// the stock's quotes and the market status of its kind to the panel (IMiniWndPanelHandle).
//
// The registration goes through the grid models' single-registration feed, which forgets it
// whenever the link is lost and registers again on "connected" while the controller is started.
// A link that drops and comes back therefore resubscribes the stock; a flag kept across the
// drop would find the stock "registered" and never ask again, and the quote would freeze.
// Stop releases only what the current connection carries.
//
// Thread safety: UI thread only; the hub emits on the UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ui_data/answer_receiver.h"
#include "data_center/structs/records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_quote_feed.h"

class IMiniWndPanelHandle {
 public:
  virtual ~IMiniWndPanelHandle() = default;
  virtual void OnCurrStockHq(const data_center::structs::HStockHq& quote) = 0;
  virtual void OnMarketStatusChanged(int status) = 0;
};

class MiniwndController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MiniwndController();
  ~MiniwndController() override;
  MiniwndController(const MiniwndController&) = delete;
  MiniwndController& operator=(const MiniwndController&) = delete;

  void SetHandler(IMiniWndPanelHandle* handler) { handler_ = handler; }
  // |code| is in the ANSI code page, as the code table holds it.
  void SetStock(int16_t market, const std::string& code);
  void Start();
  void Stop();

  bool started() const { return feed_.started(); }
  bool registered() const { return feed_.registered(); }
  int16_t market() const { return market_; }
  const std::string& code() const { return code_; }

 private:
  // Logs the link's changes; the feed itself registers again when the link is back.
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnStockHq(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                 const data_center::structs::ResultMsg& result);
  void OnMarketStatus(const data_center::structs::RegMarketStatus_ans& answer,
                      const data_center::structs::RegMarketStatus_req&, const data_center::structs::ResultMsg& result);

  int16_t market_ = 1;
  std::string code_ = "000001";
  IMiniWndPanelHandle* handler_ = nullptr;
  grid_models::StockHqFeed feed_;
  ui_data::AnswerReceiver<data_center::structs::RegStockHq_ans, data_center::structs::RegStockHq_req> quotes_;
  ui_data::AnswerReceiver<data_center::structs::RegMarketStatus_ans, data_center::structs::RegMarketStatus_req>
      statuses_;
  platform::ThreadChecker thread_checker_;
};
