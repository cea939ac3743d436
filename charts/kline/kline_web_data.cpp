// The web-fed indicator series of the K-line chart: a reply of the chart's own request for its
// own security replaces what the indicator manager holds for that security, and the chart
// recalculates its indicators. Only the indicator-data file (shx) is asked for today; the other
// five kinds have their slots so that a request added later is answered the same way.
#include <climits>

#include "charts/indicators/zb_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/hq_request.h"
#include "data_center/security_id.h"
#include "data_center/structs/requests.h"
#include "src/logmgr/fw_log.h"
#include "webapi/web_records.h"

namespace kline_web_data {

// The reply's series converted record by record.
template <typename Out, typename In, typename Convert>
ZBDateMap<Out> SeriesOf(const std::map<int32_t, In>& in, Convert convert) {
  ZBDateMap<Out> out;
  for (const auto& [date, item] : in) out.emplace_hint(out.end(), date, convert(item));
  return out;
}

// Steps shared by every kind: the reply must answer the chart's kept request and security.
template <typename Rsp>
bool IsOwnReply(CKLineChartPanelUI& chart, int ok, const Rsp& rsp, int64_t keptId) {
  if (rsp.id != keptId) return false;
  return ok != 0 && rsp.stockId == data_center::ToSecurityID(chart.NarrowCode(), chart.Market());
}

}  // namespace kline_web_data

void CKLineChartPanelUI::OnZbDataShx(int ok, const data_web_signal::GetZbDataShxRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nZbFileReqID)) return;
  // An entry's 64-bit value is the series' first value, its 32-bit value the second.
  ZBMgr::GetInstance().SetShxData(
      m_nMarket, m_strCode,
      kline_web_data::SeriesOf<Int64PairRecord>(rsp.table, [](const data_web_signal::ZbDataEntry& e) {
        return Int64PairRecord{e.value64, e.value32};
      }));
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnZbDataForeignHold(int ok, const data_web_signal::GetZbDataForeignHoldRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nForeignHoldReqID)) return;
  ZBMgr::GetInstance().SetForeignHoldData(
      m_nMarket, m_strCode,
      kline_web_data::SeriesOf<ForeignHoldRecord>(rsp.data, [](const data_web_signal::ZbForeignHoldItem& e) {
        return ForeignHoldRecord{e.value32, e.value64};
      }));
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnZbDataMarginDelta(int ok, const data_web_signal::GetZbDataMarginDeltaRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nMarginDeltaReqID)) return;
  ZBMgr::GetInstance().SetMarginDeltaData(
      m_nMarket, m_strCode,
      kline_web_data::SeriesOf<Int64PairRecord>(rsp.data, [](const data_web_signal::ZbInt64PairItem& e) {
        return Int64PairRecord{e.first, e.second};
      }));
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnZbDataVvtr(int ok, const data_web_signal::GetZbDataVvtrRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nVvtrReqID)) return;
  ZBMgr::GetInstance().SetVvtrData(m_nMarket, m_strCode, rsp.data);
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnZbDataWxppe(int ok, const data_web_signal::GetZbDataWxppeRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nWxppeReqID)) return;
  ZBMgr::GetInstance().SetWxppeData(
      m_nMarket, m_strCode, kline_web_data::SeriesOf<WxppeRecord>(rsp.data, [](const data_web_signal::ZbWxppeItem& e) {
        WxppeRecord r;
        for (int i = 0; i < 6; ++i) r.values[i] = e.values[i];
        return r;
      }));
  ResetCurShowData(true);
}

void CKLineChartPanelUI::OnZbDataCI(int ok, const data_web_signal::GetZbDataCIRsp& rsp) {
  if (!kline_web_data::IsOwnReply(*this, ok, rsp, m_nCIReqID)) return;
  // The strength is measured against a reference security whose quote recalculates the chart:
  // one is kept subscribed, the one the newest reply names.
  auto subscribe = [](int32_t security, int32_t pushFlag) {
    data_center::structs::RegStockHq_req req;
    req.vStock.push_back(data_center::SecurityIDToStock(security));
    req.eStockHqData = 0;
    req.eStockDataEnv = 10;
    req.ePushFlag = pushFlag;
    int32_t reqId = security;
    if (!data_center::net::HQ_RegStockHq(req, &reqId))
      fw::log::LogError(L"[CBlockStockController] HQ_RegStockHq 请求失败");
  };
  if (m_nRelatedSecurity != 0) {
    subscribe(m_nRelatedSecurity, 2);
    m_nRelatedSecurity = 0;
  }
  ZBMgr::GetInstance().SetCIData(m_nMarket, m_strCode,
                                 kline_web_data::SeriesOf<CIRecord>(rsp.data, [](const data_web_signal::ZbCIItem& e) {
                                   return CIRecord{e.security1, e.security2, e.value1, e.value2};
                                 }));
  if (m_nMarket != 8 && !rsp.data.empty()) {
    m_nRelatedSecurity = rsp.data.begin()->second.security1;
    if (m_nRelatedSecurity != 0) subscribe(m_nRelatedSecurity, 1);
    WatchQuoteSecurities();
  }
  ResetCurShowData(true);
}

bool CKLineChartPanelUI::IsRelatedSecurity(int16_t market, const std::string& code) const {
  return m_nRelatedSecurity != 0 && data_center::ToSecurityID(code, market) == m_nRelatedSecurity;
}
