// The chip view of the K-line chart: today's distribution from the quote server (refreshed by
// the minute timer), the history from one file per calendar year (cached in the chip folder,
// downloaded CDN first), the record under the cursor handed to the detail panel's painter, and
// the routing of the chart's file downloads (the embedded intraday chart's minute file, the
// chip years).
//
// The chip answer names no security, so a chart takes one only while a request of its current
// binding is out. The history's covered date moves before the downloads end; a year whose
// download fails (or whose file cannot be read) moves it back, so the next history load asks
// that year again, and a cached year that cannot be read is deleted and fetched again.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "charts/chip/chip_painter.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_indicator_receivers.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/structs/chip_records.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/http_request_file_info.h"
#include "webapi/web_records.h"

// Named, not anonymous: unity batches put this file beside the chart's other files.
namespace kline_chip {

bool FileExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::exists(WideToUtf8(path), ec);
}

void RemoveFile(const std::wstring& path) {
  std::error_code ec;
  std::filesystem::remove(WideToUtf8(path), ec);
}

// The date that makes the next history load start again at `year` (or at the current year).
int32_t CoveredDateRedoing(int32_t year) { return (year + 1) * 10000 + 101; }

}  // namespace kline_chip

std::wstring CKLineChartPanelUI::ChipFileName(int16_t market, const std::string& code) {
  const wchar_t* base = market == 0 ? L"cost_200" : market == 1 ? L"cost_100" : market == 8 ? L"cost_800" : L"cost_000";
  return base + AnsiToWide(code) + L".dat";
}

std::wstring CKLineChartPanelUI::ChipFolder() const { return GetAppDataDir() + L"work/chip/"; }

void CKLineChartPanelUI::SetChipPainter(CChipPainter* painter) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_pChipPainter = painter;
}

void CKLineChartPanelUI::ResetChipData() {
  // The painter may show a record of the manager: it must not keep a pointer into what goes.
  if (m_pChipPainter && m_pChipPainter->Record()) {
    m_pChipPainter->SetRecord(nullptr);
    if (m_pChipPainter->Control()) m_pChipPainter->Control()->Invalidate();
  }
  m_chipDataMgr.Clear();
  m_chipDataMgr.ResetCurrent();
  m_nChipShowDate = -1;
  m_nChipReqOut = 0;
  // Downloads of the previous security still on their way are not this security's years.
  m_mapChipDownloads.clear();
}

void CKLineChartPanelUI::ReqChipData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pChipPainter || !m_pChipPainter->Enabled()) return;
  if (!CodeExists()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::ReqChipData,非法的 market:%d shareCode:%s", m_nMarket, m_strCodeA);
    return;
  }
  if (data_center::net::HqConnection::GetInstance()->builder().GetChip(m_nMarket, m_strCodeA, 0)) ++m_nChipReqOut;
}

void CKLineChartPanelUI::OnChipAns(const data_center::structs::GetChip_ans& ans,
                                   const data_center::structs::GetChip_req&, const data_center::structs::ResultMsg&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pChipPainter || m_nChipReqOut <= 0) return;
  --m_nChipReqOut;
  m_chipDataMgr.SetFromChipAns(ans);
  if (m_pChipPainter->Enabled() && (m_nChipShowDate == -1 || m_nChipShowDate == kline::Today()))
    UpdateChipCursor(m_view.Last(), 0, true);
}

void CKLineChartPanelUI::OnChipTimer() {
  if (!m_pChipPainter || !m_pChipPainter->Enabled()) return;
  if (m_nChipShowDate == -1 || m_nChipShowDate == kline::Today()) ReqChipData();
}

void CKLineChartPanelUI::LoadChipHistory() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pChipPainter || !m_pChipPainter->Enabled() || m_view.FirstKey() == 0 || !CodeExists()) return;
  const int32_t first = static_cast<int32_t>(m_view.FirstKey() / 10000);
  const int32_t covered = m_chipDataMgr.GetEarliestLoadedDate();
  if (first >= covered) return;
  const int32_t currentYear = kline::Today() / 10000;
  const int32_t coveredYear = covered / 10000;
  const int32_t startYear = coveredYear < currentYear ? coveredYear - 1 : currentYear;
  m_chipDataMgr.SetEarliestLoadedDate(first);
  if (m_strChipPathPrefix.empty()) m_strChipPathPrefix = kChipPathPrefix;
  const std::wstring folder = ChipFolder();
  const std::wstring name = ChipFileName(m_nMarket, m_strCodeA);
  DataWeb* web = Web();
  for (int32_t year = startYear; year >= first / 10000; --year) {
    const std::wstring yearText = std::to_wstring(year);
    const std::wstring cached = folder + yearText + L"_" + name;
    if (year != currentYear && kline_chip::FileExists(cached)) {
      const int32_t shown = m_pChipPainter->Record() && m_pChipPainter->Record() != &m_chipDataMgr.GetCurrent()
                                ? m_pChipPainter->Record()->date
                                : INT_MIN;
      const bool sound = m_chipDataMgr.LoadChipFile(cached);
      if (shown != INT_MIN) m_pChipPainter->SetRecord(m_chipDataMgr.GetChip(shown));
      if (sound) continue;
      fw::log::LogWarning(L"CKLineChartPanelUI::LoadChipHistory,缓存文件无法读取，重新下载:%s", WideToUtf8(cached));
      kline_chip::RemoveFile(cached);
    }
    if (!web) continue;
    HttpRequestFileCDNFirstInfo info;
    info.id = web->NextRequestId();
    info.path = m_strChipPathPrefix + yearText + L"/" + name + L".gz";
    info.fileName = yearText + L"_" + name + L".gz";
    info.localPath = folder + info.fileName;
    info.cdnFirst = true;
    m_mapChipDownloads[info.id] = year;
    web->GetFileCdnFirst(info);
  }
}

void CKLineChartPanelUI::UpdateChipCursor(int index, int y, bool force) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (index == INT_MAX || !m_pChipPainter || !m_pChipPainter->Enabled()) return;
  FeedChipPriceRows(*m_pChipPainter);
  if (m_pChipPainter->Control()) m_pChipPainter->Control()->Invalidate();
  const int32_t date = static_cast<int32_t>(GetShowBarKey(index) / 10000);
  const int32_t today = kline::Today();
  if (date != m_nChipShowDate || force) {
    m_nChipShowDate = date;
    const ChipRecord* record = nullptr;
    if (!force && date != today) {
      record = m_chipDataMgr.GetChip(date);
    } else if (!m_chipDataMgr.GetCurrent().levels.empty()) {
      record = &m_chipDataMgr.GetCurrent();
      if (force) m_nChipShowDate = today;
    } else {
      record = m_chipDataMgr.GetLatestChip();
    }
    if (record) {
      m_pChipPainter->SetRecord(record);
      if (m_pChipPainter->Control()) m_pChipPainter->Control()->Invalidate();
    }
  }
  const double price = YToPrice(y);
  if (price > 0) m_pChipPainter->SetCursorPrice(price);
}

void CKLineChartPanelUI::FeedChipPainterArea() {
  if (!m_pChipPainter || !m_pChipPainter->Control() || !m_pChipPainter->Control()->IsVisible()) return;
  FeedChipPriceRows(*m_pChipPainter);
}

void CKLineChartPanelUI::FeedChipPriceRows(CChipPainter& painter) {
  tagTREGION* main = m_pZBRegionList && m_pZBRegionList->GetRegionCount() > 0 ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!main) return;
  // The region's rows count from the chart's top; the detail tabs above the chip view put
  // the painter's top lower, and its rows count from there.
  const int shift = painter.Control() ? GetPos().top - painter.Control()->GetPos().top : 0;
  if (painter.TopOffset() == main->plot.top + shift && painter.BottomOffset() == main->plot.bottom + shift) return;
  painter.SetPriceAreaRange(main->plot.top + shift, main->plot.bottom + shift);
}

void CKLineChartPanelUI::OnCdnFirstFileDownloaded(int ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (m_pFSLineChart && rsp.id == m_pFSLineChart->PlaybackRequestId()) {
    m_pFSLineChart->LoadPlaybackFile(rsp.localPath);
    return;
  }
  auto pending = m_mapChipDownloads.find(rsp.id);
  if (pending == m_mapChipDownloads.end()) return;
  const int32_t year = pending->second;
  m_mapChipDownloads.erase(pending);
  const bool ours =
      !m_strChipPathPrefix.empty() && rsp.path.compare(0, m_strChipPathPrefix.size(), m_strChipPathPrefix) == 0;
  if (ok == 1 && ours) {
    const int32_t shown =
        m_pChipPainter && m_pChipPainter->Record() && m_pChipPainter->Record() != &m_chipDataMgr.GetCurrent()
            ? m_pChipPainter->Record()->date
            : INT_MIN;
    const bool sound = m_chipDataMgr.LoadChipFile(rsp.localPath);
    if (shown != INT_MIN) m_pChipPainter->SetRecord(m_chipDataMgr.GetChip(shown));
    if (m_pChipPainter && m_pChipPainter->Control()) m_pChipPainter->Control()->Invalidate();
    if (sound) return;
    fw::log::LogWarning(L"CKLineChartPanelUI::OnCdnFirstFileDownloaded,筹码文件无法读取:%s", WideToUtf8(rsp.localPath));
    // The cache check looks at the unpacked name: an unreadable one must not pass for a year.
    std::wstring unpacked = rsp.localPath;
    if (unpacked.size() > 3 && unpacked.compare(unpacked.size() - 3, 3, L".gz") == 0)
      unpacked.resize(unpacked.size() - 3);
    kline_chip::RemoveFile(unpacked);
  } else if (ok == 1) {
    return;
  }
  // The year is asked again by the next history load.
  m_chipDataMgr.SetEarliestLoadedDate(
      std::max(m_chipDataMgr.GetEarliestLoadedDate(), kline_chip::CoveredDateRedoing(year)));
}

KLineIndicatorReceivers::KLineIndicatorReceivers(CKLineChartPanelUI* chart)
    : cdnFirstFiles_(ui_data::web_answers::GetFileCdnFirst{},
                     [chart](bool ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp) {
                       chart->OnCdnFirstFileDownloaded(ok ? 1 : 0, rsp);
                     }),
      shx_(ui_data::web_answers::GetZbDataShx{},
           [chart](bool ok, const data_web_signal::GetZbDataShxRsp& rsp) { chart->OnZbDataShx(ok ? 1 : 0, rsp); }),
      foreignHold_(ui_data::web_answers::GetZbDataForeignHold{},
                   [chart](bool ok, const data_web_signal::GetZbDataForeignHoldRsp& rsp) {
                     chart->OnZbDataForeignHold(ok ? 1 : 0, rsp);
                   }),
      marginDelta_(ui_data::web_answers::GetZbDataMarginDelta{},
                   [chart](bool ok, const data_web_signal::GetZbDataMarginDeltaRsp& rsp) {
                     chart->OnZbDataMarginDelta(ok ? 1 : 0, rsp);
                   }),
      vvtr_(ui_data::web_answers::GetZbDataVvtr{},
            [chart](bool ok, const data_web_signal::GetZbDataVvtrRsp& rsp) { chart->OnZbDataVvtr(ok ? 1 : 0, rsp); }),
      wxppe_(ui_data::web_answers::GetZbDataWxppe{},
             [chart](bool ok, const data_web_signal::GetZbDataWxppeRsp& rsp) { chart->OnZbDataWxppe(ok ? 1 : 0, rsp); }),
      ci_(ui_data::web_answers::GetZbDataCI{},
          [chart](bool ok, const data_web_signal::GetZbDataCIRsp& rsp) { chart->OnZbDataCI(ok ? 1 : 0, rsp); }) {
  cdnFirstFiles_.TakeEveryRecord();
  shx_.TakeEveryRecord();
  foreignHold_.TakeEveryRecord();
  marginDelta_.TakeEveryRecord();
  vvtr_.TakeEveryRecord();
  wxppe_.TakeEveryRecord();
  ci_.TakeEveryRecord();
}

void CKLineChartPanelUI::ConnectWebReplySlots() {
  // Once per chart, however often it enters full mode.
  if (!m_pIndicatorReceivers) m_pIndicatorReceivers = std::make_unique<KLineIndicatorReceivers>(this);
}
