// PERewardFrame: the pop-up under a fund page's "btn_reward" button that shows how the fund's
// trades ended: six profit and loss buckets as bars, the numbers of losing and winning trades
// and the date of the figures. A page makes one on first use and keeps it: it hides itself when
// it loses activation, and is reset and loaded again for the next fund. It deletes itself when
// its window goes (with its owner).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "shell/frame_base.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/controls/chart_records.h"
#include "webapi/web_records.h"

class CBarChartUI;

namespace private_equity {

class PERewardFrame : public duilib_base::FrameBase {
 public:
  // Creates the window at once, owned by |owner|.
  explicit PERewardFrame(HWND owner);
  ~PERewardFrame() override;

  // The fund whose trades the next Load asks for.
  void SetFund(int32_t holder_id, int32_t company_id, int32_t products_id, int32_t links_type);
  // The result hidden, the counts "0", the date "0000-00-00", six empty buckets.
  void Reset();
  // Asks for the fund's trade outcome, unless one of its four ids is -1.
  void Load();

  int64_t request_id() const { return request_id_; }
  // What the chart was handed last.
  const charts::BarChartData& chart_data() const { return chart_data_; }

  void InitWindow() override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  void OnReply(bool ok, const data_web_signal::GetCirHolderReturnInvestListRsp& reply);
  void ShowBuckets(const data_web_signal::CirHolderReturnInvestItem& counts, double max_value);

  DuiLib::CControlUI* result_ = nullptr;
  CBarChartUI* chart_ = nullptr;
  DuiLib::CLabelUI* loss_ = nullptr;
  DuiLib::CLabelUI* profit_ = nullptr;
  DuiLib::CLabelUI* date_ = nullptr;
  charts::BarChartData chart_data_;
  int64_t request_id_ = 0;
  int32_t holder_id_ = -1;
  int32_t company_id_ = -1;
  int32_t products_id_ = -1;
  int32_t links_type_ = -1;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderReturnInvestListRsp> replies_;
};

}  // namespace private_equity
