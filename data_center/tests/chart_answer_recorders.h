#pragma once
// The recorders of the k-line and minute-line answers, under the callback names they arrive
// through, shared by every test of those decoders.

#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"

namespace data_center_testing {

using KLineRecorder = AnswerRecorder<data_center::structs::RegKLine_ans, data_center::structs::RegKLine_req>;
using RtRecorder = AnswerRecorder<data_center::structs::GetMinData_ans, data_center::structs::GetMinData_req>;
using BatchRecorder =
    AnswerRecorder<data_center::structs::GetHisMinBatchData_ans, data_center::structs::GetHisMinBatchData_req>;
using HisRecorder = AnswerRecorder<data_center::structs::GetHisMinData_ans, data_center::structs::GetHisMinData_req>;
using SnapRecorder =
    AnswerRecorder<data_center::structs::GetStockHqSnap_ans, data_center::structs::GetStockHqSnap_req>;

// Registers (and empties) all five.
inline void RegisterChartAnswerRecorders() {
  KLineRecorder::Register("regKLine");
  RtRecorder::Register("rtMinData");
  BatchRecorder::Register("hisMinBatch");
  HisRecorder::Register("hisRtMinute");
  SnapRecorder::Register("stockHqSnap");
}

}  // namespace data_center_testing
