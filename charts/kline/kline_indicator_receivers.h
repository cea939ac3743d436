// The K-line chart's indicator data from the web client (the chip file that comes from the CDN
// first, the turnover series and the other indicator series): one subscription-kit receiver per
// kind, made once when the chart first shows in full mode. The chart keeps its own request ids
// and tells its replies apart itself, so the receivers hand on every record of their kind.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class CKLineChartPanelUI;

class KLineIndicatorReceivers {
 public:
  explicit KLineIndicatorReceivers(CKLineChartPanelUI* chart);

 private:
  ui_data::WebReceiverOf<ui_data::web_answers::GetFileCdnFirst> cdnFirstFiles_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataShx> shx_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataForeignHold> foreignHold_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataMarginDelta> marginDelta_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataVvtr> vvtr_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataWxppe> wxppe_;
  ui_data::WebReceiverOf<ui_data::web_answers::GetZbDataCI> ci_;
};
