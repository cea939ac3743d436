// MiniWndStatusModel: the data side of the mini window's index bar. It subscribes the quotes of
// the Shanghai composite, the Shenzhen component and the ChiNext index, follows the index
// market's status and the mini window's state (hidden, minimised or closed windows stop the
// feed; shown ones start it again) and tells its handler, the bar's controller.
//
// The registration goes through the grid models' single-registration feed, so a link that
// drops and comes back registers the three quotes again while the window is shown, and a stop
// releases only what the current connection carries.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ui_data/answer_receiver.h"
#include "data_center/structs/records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/grid_quote_feed.h"

class MiniWndStatusModel : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kZhishuCount = 3;
  // The status type that carries the index market's status.
  static constexpr int32_t kIndexStatusType = 2;

  class IHandler {
   public:
    virtual ~IHandler() = default;
    // |partial|: the answer is an update, not a full snapshot.
    virtual void OnZhishuDataChanged(const std::vector<data_center::structs::HStockHq>& records, bool partial) = 0;
    virtual void OnTradeStatusChanged(int status) = 0;
  };

  MiniWndStatusModel();
  ~MiniWndStatusModel() override;
  MiniWndStatusModel(const MiniWndStatusModel&) = delete;
  MiniWndStatusModel& operator=(const MiniWndStatusModel&) = delete;

  void SetHandler(IHandler* handler) { handler_ = handler; }

  // Starts (or, with |stop|, ends) the feed; false when it was already in the asked state or
  // nothing went out now (a start while the link is down registers when it comes up).
  bool RequestZhishuData(bool stop = false);
  bool StopRequestZhishuData();

  // False (logged) for a type outside 0-2.
  bool GetZhishuInfo(int type, int16_t* market, std::string* code, std::wstring* name) const;
  // The type whose market and code both match; -1 for none.
  int GetZhishuType(int16_t market, const std::string& code) const;

  bool pushing() const { return feed_.started(); }
  bool registered() const { return feed_.registered(); }
  int status() const { return status_; }

  // Slot of the mini-window state signal.
  void OnMiniWndState(int state);

 private:
  // Logs the link's changes; the feed itself registers again when the link is back.
  void OnNetStatusChangedCb(const data_center::structs::NetStatus& status);
  void OnHQInfoCallback(const data_center::structs::RegStockHq_ans& answer,
                        const data_center::structs::RegStockHq_req& request,
                        const data_center::structs::ResultMsg& result);
  void OnMarketStatus(const data_center::structs::RegMarketStatus_ans& answer,
                      const data_center::structs::RegMarketStatus_req& request,
                      const data_center::structs::ResultMsg& result);

  struct Entry {
    int16_t market;
    std::string code;
    std::wstring name;
  };
  Entry entries_[kZhishuCount];
  IHandler* handler_ = nullptr;
  int status_ = 0;
  grid_models::StockHqFeed feed_;
  ui_data::AnswerReceiver<data_center::structs::RegStockHq_ans, data_center::structs::RegStockHq_req> quotes_;
  ui_data::AnswerReceiver<data_center::structs::RegMarketStatus_ans, data_center::structs::RegMarketStatus_req>
      statuses_;
  platform::ThreadChecker thread_checker_;
};
