// LastRequest<Kind>: the one request of a kind of web reply whose answer a page takes. A page
// holds one per kind it asks for (day list, result list, statistics, ...); Keep stores the
// identifier of the request just sent, so the answer to any earlier one of the kind is
// dropped. The answers come through the kind's web receiver, which also brings the records
// the web client emits on its logic thread over to the UI thread before they are looked at.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"

namespace picker {

template <class Kind>
class LastRequest {
 public:
  using Record = typename ui_data::WebKind<Kind>::Record;
  using Deliver = std::function<void(bool ok, const Record& record)>;

  explicit LastRequest(Deliver deliver) : receiver_(Kind{}, std::move(deliver)) {}

  // |id| replaces the kept identifier: only its answer is delivered from now on.
  void Keep(int64_t id) {
    if (id_ != 0) receiver_.Forget(id_);
    id_ = id;
    receiver_.Expect(id_);
  }
  // 0 until the first request.
  int64_t id() const { return id_; }

 private:
  ui_data::WebReceiverOf<Kind> receiver_;
  int64_t id_ = 0;
};

}  // namespace picker
