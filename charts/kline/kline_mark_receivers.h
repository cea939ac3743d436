// The web answers the K-line chart's event marks ask for by request (the private funds' change
// dates, the top-trader list of a day, the holder-change series): one subscription-kit receiver
// each, made with the marks' slots of a full-mode chart and handing on only the answers to the
// chart's own requests. Beside them, the date files' checksum answers and the downloaded files,
// which no request of the chart keys: those receivers take every record and the chart hands them
// to the date-file store, which tells its own files apart.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;

class KLineMarkReceivers {
 public:
  explicit KLineMarkReceivers(CKLineChartPanelUI* chart);

  void ExpectSmChangeDates(int64_t id) { smChangeDates_.Expect(id); }
  void ExpectLhbStockInfo(int64_t id) { lhbStockInfo_.Expect(id); }
  void ExpectHolderChanges(int64_t id) { holderChanges_.Expect(id); }

 private:
  ui_data::WebAnswerReceiver<data_web_signal::GetSmChangeDateRsp> smChangeDates_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockInfoRsp> lhbStockInfo_;
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderChangeZbDataRsp> holderChanges_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbMd5OfDateFileRsp> topTraderMd5_;
  ui_data::WebAnswerReceiver<data_web_signal::GetManagerMd5OfDateFileRsp> execMd5_;
  ui_data::WebAnswerReceiver<data_web_signal::HttpRequestFileRsp> dateFiles_;
};
