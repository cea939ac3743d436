// AnswerReceiver is how a window, grid model or chart takes the quote service's answers of one
// kind: it owns one receiver per kind it asks for, and the receiver
//   - connects to that kind's hub signal, and disconnects when it is destroyed, so an answer
//     that arrives after the owner is gone reaches nothing;
//   - keeps the request ids the owner asked for and hands on only answers to those ids, since
//     every receiver of a kind shares its signal. Pushed answers (kPushedAnswerId: quotes and
//     clocks that no request asked for) are handed on while at least one request is open; the
//     owner picks the rows it shows;
//   - asks again, once, through the owner's re-ask callback when the connection status says the
//     link is back after it was lost (or after an ask failed while it was down): the quote
//     service does not replay registrations on a new connection. The old ids are forgotten
//     first; the re-ask asks anew through Ask;
//   - checks on every delivery that it runs on the owner's (UI) thread, in debug builds.
// For the web client's records use WebAnswerReceiver (web_answer_receiver.h).
//
// Thread safety: UI thread only (the thread that constructs it). The hub emits on the UI thread
// through the data-center adapter; an emission from any other thread is a broken rule and aborts
// in a build with thread checks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "shell/ui_data/link_watch.h"
#include "shell/ui_data/receiver_ids.h"
#include "data_center/datacenter_signal.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

namespace ui_data {

// The request id of an answer that no request asked for.
inline constexpr int32_t kPushedAnswerId = -1;

template <class Ans, class Req>
class AnswerReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using Signal = data_center::AnswerSignal<Ans, Req>;
  using Deliver = std::function<void(const Ans&, const Req&, const data_center::structs::ResultMsg&)>;
  // Sends one request and writes its id; false when it did not go out.
  using Send = std::function<bool(int32_t* req_id)>;

  // |reask| empty: nothing is asked again when the link comes back.
  AnswerReceiver(Signal& signal, Deliver deliver, std::function<void()> reask = {})
      : deliver_(std::move(deliver)), reask_(std::move(reask)) {
    signal.connect(this, &AnswerReceiver::OnAnswer);
    if (reask_) link_.emplace([this] { OnLinkBack(); });
  }
  ~AnswerReceiver() override { disconnect_all(); }
  AnswerReceiver(const AnswerReceiver&) = delete;
  AnswerReceiver& operator=(const AnswerReceiver&) = delete;

  // Sends through |send| and keeps the id when the request went out. A request that did not go
  // out is owed: it is asked again when the link comes back.
  bool Ask(const Send& send) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    int32_t id = 0;
    if (!send(&id)) {
      owed_ = true;
      return false;
    }
    ids_.Keep(id);
    return true;
  }
  // Keeps an id the owner got some other way; stops keeping one (a cancelled request).
  void Expect(int32_t req_id) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ids_.Keep(req_id);
  }
  void Forget(int32_t req_id) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ids_.Forget(req_id);
  }
  void ForgetAll() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ids_.ForgetAll();
    owed_ = false;
  }
  bool Expects(int32_t req_id) const { return ids_.Holds(req_id); }

  // Slot of the hub signal.
  void OnAnswer(const Ans& ans, const Req& req, const data_center::structs::ResultMsg& result) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    const bool ours = result.nReqId == kPushedAnswerId ? !ids_.empty() : ids_.Holds(result.nReqId);
    if (ours && deliver_) deliver_(ans, req, result);
  }

 private:
  void OnLinkBack() {
    if (ids_.empty() && !owed_) return;  // nothing was asked: nothing to ask again
    ids_.ForgetAll();
    owed_ = false;
    reask_();
  }

  Deliver deliver_;
  std::function<void()> reask_;
  internal::ReceiverIds<int32_t> ids_;
  bool owed_ = false;
  platform::ThreadChecker thread_checker_;
  std::optional<LinkWatch> link_;  // last: stops listening before the rest goes
};

}  // namespace ui_data
