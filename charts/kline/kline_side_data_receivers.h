// The Stock Connect figures of the K-line chart's sub-charts (holdings of the security, money of
// the market): one subscription-kit receiver each, made while the chart is registered for its
// side data and handing on only the answers to the chart's own requests.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;

class KLineSideDataReceivers {
 public:
  explicit KLineSideDataReceivers(CKLineChartPanelUI* chart);

  void ExpectHoldings(int64_t id) { holdings_.Expect(id); }
  void ExpectMoney(int64_t id) { money_.Expect(id); }

 private:
  ui_data::WebAnswerReceiver<data_web_signal::GetHSGTZBRsp> holdings_;
  ui_data::WebAnswerReceiver<data_web_signal::GetHSGTMoneyRsp> money_;
};
