// WebAnswerReceiver is the web client's twin of AnswerReceiver: a window, grid model or panel
// owns one per kind of web record it asks for. It connects to the record's hub signal and
// disconnects when destroyed; it keeps the identifiers of the requests its owner sent (the
// identifier in the request's head, which the record's head carries back) and hands on only
// records whose head carries one of them, with the hub's success flag. It checks on every delivery that
// it runs on the owner's (UI) thread, in debug builds. Web requests are single exchanges with no
// link to come back, so nothing is asked again.
//
// Rsp is a record with a request head (HttpRequestInfo); the hubs' signals pass it either as
// Rsp& or as const Rsp&, and both are accepted.
//
// Thread safety: UI thread only (the thread that constructs it). The web client emits on the
// UI thread for records it delivers there; an emission from another thread aborts in a build
// with thread checks.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "app/ui_data/receiver_ids.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "webapi/http_request_info.h"

namespace ui_data {

template <class Rsp>
class WebAnswerReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
  static_assert(std::is_base_of_v<HttpRequestInfo, Rsp>, "the record must carry a request head");

 public:
  using Deliver = std::function<void(bool ok, const Rsp& record)>;

  WebAnswerReceiver(sigslot::signal2<int, Rsp&>& signal, Deliver deliver) : deliver_(std::move(deliver)) {
    signal.connect(this, &WebAnswerReceiver::OnRecord);
  }
  WebAnswerReceiver(sigslot::signal2<int, const Rsp&>& signal, Deliver deliver)
      : deliver_(std::move(deliver)) {
    signal.connect(this, &WebAnswerReceiver::OnConstRecord);
  }
  ~WebAnswerReceiver() override { disconnect_all(); }
  WebAnswerReceiver(const WebAnswerReceiver&) = delete;
  WebAnswerReceiver& operator=(const WebAnswerReceiver&) = delete;

  // Keeps the identifier of a request the owner sent (or is about to send); stops keeping it.
  void Expect(int64_t request_id) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ids_.Keep(request_id);
  }
  void Forget(int64_t request_id) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    ids_.Forget(request_id);
  }
  bool Expects(int64_t request_id) const { return ids_.Holds(request_id); }

  // Slots of the hub signal, one per way the hubs pass the record.
  void OnRecord(int ok, Rsp& record) { OnConstRecord(ok, record); }
  void OnConstRecord(int ok, const Rsp& record) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    if (ids_.Holds(record.id) && deliver_) deliver_(ok != 0, record);
  }

 private:
  Deliver deliver_;
  internal::ReceiverIds<int64_t> ids_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace ui_data
