// HolderChangeMarks: a fund picked in a stock's holder list shows its changes of holding on the
// page's K-line chart. One request at a time: a fund picked again before the answer came
// replaces the request, and an answer to an older one is dropped.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;
namespace DuiLib {
class CControlUI;
}

namespace private_equity {

class HolderChangeMarks {
 public:
  // |chart| gives the page's chart when the answer comes (null: nothing is shown).
  explicit HolderChangeMarks(std::function<CKLineChartPanelUI*()> chart);

  // Asks for the changes of the fund of holder-list row |row| (its tag) in |stock|; the chart
  // learns the fund's name ("sm_name" of the row) at once.
  void Request(int32_t stock, DuiLib::CControlUI* row);

 private:
  void OnReply(bool ok, const data_web_signal::GetCirHolderChangeZbDataRsp& reply);

  std::function<CKLineChartPanelUI*()> chart_;
  int64_t request_ = 0;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderChangeZbDataRsp> replies_;
};

}  // namespace private_equity
