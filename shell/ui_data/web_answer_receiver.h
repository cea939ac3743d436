// WebAnswerReceiver is the web client's twin of AnswerReceiver: a window, grid model or panel
// owns one per kind of web record it asks for, built from the kind's key (web_kinds.h:
// WebAnswerReceiver<Rsp>(web_answers::GetHomeBanner{}, ...)). It connects to the kind's hub
// signal and disconnects when destroyed; it keeps the identifiers of the requests its owner sent (the
// identifier in the request's head, which the record's head carries back) and hands on only
// records whose head carries one of them, with the hub's success flag. A record the web client
// emits on the logic thread (the rows of its delivery table that deliver there) is copied and
// posted to the UI thread here, so that no window posts for itself; the identifier test runs
// there, and a receiver destroyed before the task runs gets nothing. Any other thread is a
// broken rule, checked on every delivery in debug builds. Web requests are single exchanges
// with no link to come back, so nothing is asked again.
//
// Rsp is a record with a request head (HttpRequestInfo); the hubs' signals pass it as Rsp&,
// const Rsp& or by value, and all are accepted. A record without a head (the simulated-trading
// account, the downloaded files' results) is matched by its kind alone: every one is handed on,
// since its owner is the only one that asks for it and tells replies apart itself.
//
// Thread safety: UI thread only (the thread that constructs it), apart from the slots, which
// may also run on the registered logic thread (they only copy and post there). An emission
// from any other thread aborts in a build with thread checks.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "shell/ui_data/receiver_ids.h"
#include "shell/ui_data/web_kinds.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/runnable_method_factory.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "webapi/http_request_info.h"

namespace ui_data {

template <class Rsp>
class WebAnswerReceiver : public sigslot::has_slots<sigslot::multi_threaded_local> {
  static constexpr bool kHasHead = std::is_base_of_v<HttpRequestInfo, Rsp>;

 public:
  using Deliver = std::function<void(bool ok, const Rsp& record)>;

  // Listens on the signal of the kind |Kind| (web_answers::PwdLogin{}, ...).
  template <class Kind, class = std::enable_if_t<std::is_same_v<typename WebKind<Kind>::Record, Rsp>>>
  WebAnswerReceiver(Kind, Deliver deliver) : deliver_(std::move(deliver)) {
    WebKind<Kind>::Connect(*this);
  }
  // Listens on |signal|: for tests, which emit on the hubs' signals themselves.
  WebAnswerReceiver(sigslot::signal2<int, Rsp&>& signal, Deliver deliver) : deliver_(std::move(deliver)) {
    Listen(signal);
  }
  WebAnswerReceiver(sigslot::signal2<int, const Rsp&>& signal, Deliver deliver) : deliver_(std::move(deliver)) {
    Listen(signal);
  }
  WebAnswerReceiver(sigslot::signal2<int, Rsp>& signal, Deliver deliver) : deliver_(std::move(deliver)) {
    Listen(signal);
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
  // Takes every record of the kind, whatever its identifier: for an owner that names its
  // requests in the record's head itself (an owner number and a serial) and checks those.
  void TakeEveryRecord() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    take_all_ = true;
  }

  // The posting factory's references. A receiver is owned by its window, not counted: the
  // factory's liveness record keeps a posted record off a receiver that is gone, and the
  // destructor disconnects (waiting out an emission under way) before the factory goes.
  void AddRef() {}
  void Release() {}

  // Connects to a signal that passes the record by reference, by const reference or by value.
  void Listen(sigslot::signal2<int, Rsp&>& signal) { signal.connect(this, &WebAnswerReceiver::OnRecord); }
  void Listen(sigslot::signal2<int, const Rsp&>& signal) { signal.connect(this, &WebAnswerReceiver::OnConstRecord); }
  void Listen(sigslot::signal2<int, Rsp>& signal) { signal.connect(this, &WebAnswerReceiver::OnValueRecord); }

  // Slots of the hub signal, one per way the hubs pass the record.
  void OnRecord(int ok, Rsp& record) { OnConstRecord(ok, record); }
  void OnValueRecord(int ok, Rsp record) { OnConstRecord(ok, record); }
  void OnConstRecord(int ok, const Rsp& record) {
    if (OffUIThread()) {
      PostToUIThread(&factory_, &WebAnswerReceiver::OnPostedRecord, ok, record);
      return;
    }
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
    if (Ours(record) && deliver_) deliver_(ok != 0, record);
  }

 private:
  // The web client answers on its logic thread and on its transfer threads: every record that
  // is not on the UI thread is posted there.
  static bool OffUIThread() {
    async_task::MessageLoop* ui = async_task::AppLoops::ui_loop();
    return ui && async_task::MessageLoop::Current() != ui;
  }
  void OnPostedRecord(int ok, Rsp record) { OnConstRecord(ok, record); }
  bool Ours(const Rsp& record) const {
    if constexpr (kHasHead) {
      return take_all_ || ids_.Holds(record.id);
    } else {
      (void)record;
      return true;
    }
  }

  Deliver deliver_;
  internal::ReceiverIds<int64_t> ids_;
  bool take_all_ = false;
  platform::ThreadChecker thread_checker_;
  // Last: revokes the posted records before the rest goes.
  async_task::ScopedRunnableMethodFactory<WebAnswerReceiver> factory_{this};
};

}  // namespace ui_data
