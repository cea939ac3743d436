#pragma once
// The types of the hub's signals, without the hub: what the subscription kit names in its
// declarations. Only the kit and the data-center adapter reach the signals themselves
// (datacenter_signal.h).

#include "data_center/answers/answer_kinds.h"
#include "platform/sigslot/sigslot.h"

namespace data_center {

using structs::ResultMsg;

template <class Ans, class Req>
using AnswerSignal = sigslot::signal3<const Ans&, const Req&, const ResultMsg&, sigslot::multi_threaded_local>;
template <class Record>
using RecordSignal = sigslot::signal1<const Record&, sigslot::multi_threaded_local>;

}  // namespace data_center
