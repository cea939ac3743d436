// CKLineChartPanelUI: the event marks' requests and replies: the four date files (through the
// process-wide stores every chart shares), the private-fund list of the bound security, the
// top-trader records of a clicked day and the holder series that the private-fund pop-up asks
// for; and what a click on a mark opens.
#include <windows.h>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_mark_receivers.h"
#include "charts/kline/marks/date_files.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "charts/kline/marks/manager_frame.h"
#include "charts/kline/marks/simu_frame.h"
#include "data_center/security_id.h"
#include "data_center/store/stock_category.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"

using kline_marks::DateFileKind;
using kline_marks::DateFileStore;

namespace {

// Passes the private-fund pop-up's requests on to the chart, so the pop-up depends on a small
// interface and not on the chart class. The chart keeps it in m_pSiMuOwner and lends it to each
// SiMuFrame.
class ChartSiMuOwner : public ISiMuFrameOwner {
 public:
  explicit ChartSiMuOwner(CKLineChartPanelUI* chart) : chart_(chart) {}
  void OnHolderSeriesRequested(int64_t requestId, const std::string& holderName) override {
    chart_->OnHolderSeriesRequested(requestId, holderName);
  }

 private:
  // Not owned; the chart owns this object, not the other way round.
  CKLineChartPanelUI* chart_;
};

// Right and bottom edges are excluded, so a cleared RECT{} holds no point. OpenEventMarkAt depends
// on this: a mark without a place cannot be clicked.
bool Inside(const RECT& rc, POINT pt) { return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom; }

}  // namespace

// The callbacks keep the bare chart pointer, so this object must not outlive the chart, which
// holds it in m_pMarkReceivers. The first three receivers wait for an id given through the Expect
// methods; the other three are switched to take every record below. Most handlers want the result
// as 1 or 0, hence the conversions.
KLineMarkReceivers::KLineMarkReceivers(CKLineChartPanelUI* chart)
    : smChangeDates_(ui_data::web_answers::GetSmChangeDate{},
                     [chart](bool ok, const data_web_signal::GetSmChangeDateRsp& rsp) { chart->OnSmChangeDate(ok, rsp); }),
      lhbStockInfo_(ui_data::web_answers::GetLhbLastestOnListStockInfo{},
                    [chart](bool ok, const data_web_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
                      chart->OnLhbStockInfo(ok ? 1 : 0, rsp);
                    }),
      holderChanges_(ui_data::web_answers::GetCirHolderChangeZbData{},
                     [chart](bool ok, const data_web_signal::GetCirHolderChangeZbDataRsp& rsp) {
                       chart->OnCirHolderChangeZbData(ok ? 1 : 0, rsp);
                     }),
      topTraderMd5_(ui_data::web_answers::GetLhbMd5OfDateFile{},
                    [chart](bool ok, const data_web_signal::GetLhbMd5OfDateFileRsp& rsp) {
                      chart->OnLhbDateFileMd5(ok ? 1 : 0, rsp);
                    }),
      execMd5_(ui_data::web_answers::GetMangerMd5OfDateFile{},
               [chart](bool ok, const data_web_signal::GetManagerMd5OfDateFileRsp& rsp) {
                 chart->OnManagerDateFileMd5(ok ? 1 : 0, rsp);
               }),
      dateFiles_(ui_data::web_answers::GetSingleFile{},
                 [chart](bool ok, const data_web_signal::HttpRequestFileRsp& rsp) {
                   chart->OnDateFileDownloaded(ok ? 1 : 0, rsp);
                 }) {
  // No request of the chart keys these: the checksums and the files are the shared date-file
  // store's, which tells its own apart.
  topTraderMd5_.TakeEveryRecord();
  execMd5_.TakeEveryRecord();
  dateFiles_.TakeEveryRecord();
}

// Called with the id of the pop-up's request. The id is kept in two places: the receiver uses it
// to pick the answer, and OnCirHolderChangeZbData compares it again before anything is shown.
void CKLineChartPanelUI::OnHolderSeriesRequested(int64_t requestId, const std::string& holderName) {
  m_nHolderChangeReqID = requestId;
  m_strHolderName = holderName;
  // The receivers do not exist before ConnectMarkSlots has run.
  if (m_pMarkReceivers) m_pMarkReceivers->ExpectHolderChanges(requestId);
}

// Connects the chart to the answers and to the shared date-file stores. Until it has run, the
// request methods still send, but no receiver is told which id to expect.
void CKLineChartPanelUI::ConnectMarkSlots() {
  // A second pass would connect OnMarkFileChanged again and run it twice for each change.
  if (m_bMarkSlots) return;
  m_bMarkSlots = true;
  if (!m_pSiMuOwner) m_pSiMuOwner = std::make_unique<ChartSiMuOwner>(this);
  m_pMarkReceivers = std::make_unique<KLineMarkReceivers>(this);
  for (int k = 0; k < kline_marks::kDateFileKinds; ++k) {
    DateFileStore::Get(static_cast<DateFileKind>(k)).changed.connect(this, &CKLineChartPanelUI::OnMarkFileChanged);
  }
  // The stores may have been filled earlier for another chart, in which case no change signal need
  // follow; the items already there are taken now.
  TakeMarkItems();
}

// Asks for the top-trader and executive checksums and the private-fund list; with `all` also for
// the public-fund and block-trade checksums. The refresh button uses the full form.
void CKLineChartPanelUI::RequestMarks(bool all) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  ReqLhbDateFileMd5();
  ReqManagerDateFileMd5();
  ReqSmChangeDate(m_nMarket, m_strCode);
  if (!all) return;
  ReqPublicOfferingDateFileMd5();
  ReqBlockTradeDateFileMd5();
}

// The request id is not kept: the checksum receiver takes every record, and the answer goes to a
// store that all charts share.
void CKLineChartPanelUI::ReqLhbDateFileMd5() {
  CParamTemplate params;
  Web()->GetLhbMd5OfDateFile(Web()->NewRequest(kline_marks::InfoOf(DateFileKind::kTopTrader).md5Key, params));
}

void CKLineChartPanelUI::ReqManagerDateFileMd5() {
  CParamTemplate params;
  Web()->GetMangerMd5OfDateFile(Web()->NewRequest(kline_marks::InfoOf(DateFileKind::kExec).md5Key, params));
}

void CKLineChartPanelUI::ReqPublicOfferingDateFileMd5() {
  CParamTemplate params;
  Web()->GetPublicOfferingMd5OfDateFile(Web()->NewRequest(kline_marks::InfoOf(DateFileKind::kPublicFund).md5Key, params));
}

void CKLineChartPanelUI::ReqBlockTradeDateFileMd5() {
  CParamTemplate params;
  Web()->GetBlockTradeMd5OfDateFile(Web()->NewRequest(kline_marks::InfoOf(DateFileKind::kBlockTrade).md5Key, params));
}

// The store gets Web() along with the checksum so that it can send requests of its own. A failed
// answer is dropped here and leaves the store as it was.
void CKLineChartPanelUI::OnLhbDateFileMd5(int ok, const data_web_signal::GetLhbMd5OfDateFileRsp& rsp) {
  if (ok == 1) DateFileStore::Get(DateFileKind::kTopTrader).OnServerMd5(rsp.md5, Web());
}

void CKLineChartPanelUI::OnManagerDateFileMd5(int ok, const data_web_signal::GetManagerMd5OfDateFileRsp& rsp) {
  if (ok == 1) DateFileStore::Get(DateFileKind::kExec).OnServerMd5(rsp.md5, Web());
}

void CKLineChartPanelUI::OnDateFileDownloaded(int ok, const data_web_signal::HttpRequestFileRsp& rsp) {
  for (int k = 0; k < kline_marks::kDateFileKinds; ++k) {
    // The first store that claims the file ends the search, and a file none of them claims is
    // ignored. `ok` is handed on untested, so a store also learns of a failed download.
    if (DateFileStore::Get(static_cast<DateFileKind>(k)).OnDownloaded(ok, rsp)) return;
  }
}

void CKLineChartPanelUI::ParseLhbDateFile() { DateFileStore::Get(DateFileKind::kTopTrader).ReadLocalFile(); }
void CKLineChartPanelUI::ParseManagerDateFile() { DateFileStore::Get(DateFileKind::kExec).ReadLocalFile(); }
void CKLineChartPanelUI::ParsePublicOfferingDateFile() { DateFileStore::Get(DateFileKind::kPublicFund).ReadLocalFile(); }
void CKLineChartPanelUI::ParseBlockTradeDateFile() { DateFileStore::Get(DateFileKind::kBlockTrade).ReadLocalFile(); }

// The argument is not needed, since TakeMarkItems reloads all the lists taken from the stores
// whichever kind changed. The fresh items have to be placed again, so the layer is marked dirty
// before the repaint is asked for.
void CKLineChartPanelUI::OnMarkFileChanged(int) {
  TakeMarkItems();
  m_bLayerDirty = true;
  Invalidate();
}

// Copies the bound security's items out of the shared stores. They must be copies: PlaceBarMarks
// writes this chart's pixel boxes into them, and other charts show the same items elsewhere.
// Clearing comes first, so each early exit or missing entry leaves an empty list and not the
// previous security's marks. The private-fund marks are not handled here because they come by
// request.
void CKLineChartPanelUI::TakeMarkItems() {
  m_vecLhbMarks.clear();
  m_vecExecBuyMarks.clear();
  m_vecExecSellMarks.clear();
  m_vecFundMarks.clear();
  m_vecBlockMarks.clear();
  // The stores are keyed by the code's number alone: another market's security of the same
  // number must not show them.
  if (m_strCode.empty() || !stockcategory::IsShangHaiAndShenZhen_SingleStock(m_nMarket, m_strCode)) return;
  const kline_marks::StockKey key = kline_marks::StockKeyOf(m_strCodeA);
  // A security without an entry leaves its list empty, as cleared above.
  auto take = [key](const auto& store, auto* out) {
    const auto it = store.find(key);
    if (it != store.end()) *out = it->second;
  };
  take(DateFileStore::Get(DateFileKind::kTopTrader).topTrader(), &m_vecLhbMarks);
  take(DateFileStore::Get(DateFileKind::kPublicFund).publicFund(), &m_vecFundMarks);
  take(DateFileStore::Get(DateFileKind::kBlockTrade).blockTrade(), &m_vecBlockMarks);
  const auto& exec = DateFileStore::Get(DateFileKind::kExec).exec();
  const auto it = exec.find(key);
  if (it != exec.end()) {
    // The executives' entry is a pair, buys first and sells second, so it does not fit the helper
    // above.
    m_vecExecBuyMarks = it->second.first;
    m_vecExecSellMarks = it->second.second;
  }
}

// To be called after the chart is bound to another security, since it reads the new market and
// code.
void CKLineChartPanelUI::OnMarksRebound() {
  // The private-fund list belongs to the security it was asked for.
  m_mapSmMarks.clear();
  // An answer still under way for the previous security no longer matches this id and is dropped
  // by OnSmChangeDate.
  m_nSmChangeReqID = 0x7FFFFFFF;
  TakeMarkItems();
  m_bLayerDirty = true;
  if (m_bMarkSlots && m_nShowMode == 0) ReqSmChangeDate(m_nMarket, m_strCode);
}

void CKLineChartPanelUI::ReqSmChangeDate(int16_t market, const std::wstring& code) {
  m_mapSmMarks.clear();
  if (code.empty()) return;
  m_nSmSecurityID = data_center::ToSecurityID(WideToAnsi(code), market);
  // The id is known only once the call returns, so the receiver is told afterwards;
  // ReqLhbStockInfo can register its id before sending.
  m_nSmChangeReqID = Web()->GetSmChangeDate(static_cast<int32_t>(m_nSmSecurityID));
  if (m_pMarkReceivers) m_pMarkReceivers->ExpectSmChangeDates(m_nSmChangeReqID);
}

void CKLineChartPanelUI::OnSmChangeDate(int, const data_web_signal::GetSmChangeDateRsp& rsp) {
  // Both id and security must match, so an answer that belongs to an earlier binding cannot put
  // its marks on the present bars.
  if (rsp.id != m_nSmChangeReqID || static_cast<int64_t>(rsp.securityId) != m_nSmSecurityID) return;
  m_mapSmMarks = rsp.changeMarks;
  m_bLayerDirty = true;
  Invalidate();
}

// Asks for the records of the clicked day; the window opens later, from OnLhbStockInfo.
void CKLineChartPanelUI::ReqLhbStockInfo(int date) {
  CParamTemplate params;
  params.SetParamInt(L"TRADEDATE", date);
  params.SetParam(L"ONLISTCODE", m_strCode.c_str());
  const HttpRequestInfo request = Web()->NewRequest(L"IDR_URL_GET_LHB_ZXSB_KLINE", params);
  // Each click replaces the id, so after two quick clicks only the answer to the second opens a
  // window.
  m_nLhbStockInfoReqID = request.id;
  if (m_pMarkReceivers) m_pMarkReceivers->ExpectLhbStockInfo(m_nLhbStockInfoReqID);
  Web()->GetLhbLastestOnListStockInfo(request);
}

void CKLineChartPanelUI::OnLhbStockInfo(int ok, const data_web_signal::GetLhbLastestOnListStockInfoRsp& rsp) {
  // Nothing opens for a failed, outdated or empty answer, which spares the user an empty window.
  if (ok != 1 || rsp.id != m_nLhbStockInfoReqID || rsp.stocks.empty()) return;
  ShowLongHuBangFrame(rsp.stocks);
}

void CKLineChartPanelUI::ShowLongHuBangFrame(const std::vector<data_web_signal::LhbOnListStock>& list) {
  // The frame lives on the stack, which is enough because the modal call returns only after it is
  // closed. A chart without a paint manager uses its own window as owner.
  LongHuBangFrame frame(GetManager() ? GetManager()->GetPaintWindow() : m_hWnd);
  frame.SetRecords(list);
  frame.ShowModalCentered(m_fnBeforeModal);
}

void CKLineChartPanelUI::OnCirHolderChangeZbData(int ok, const data_web_signal::GetCirHolderChangeZbDataRsp& rsp) {
  if (rsp.id != m_nHolderChangeReqID || ok == 0 || rsp.data.empty()) return;
  // The series is stored before the shown data is reset, so a recalculation started by the reset
  // finds the new values.
  ZBMgr::GetInstance().SetCirHolderChangeZbData(rsp.data);
  ResetCurShowData(true);
  ZBRegionList* regions = RegionList();
  bool shown = false;
  // Looks for a region that already shows this indicator, so a second holder request refreshes it
  // and does not add another region. Without a region list nothing is found and AddZB is called.
  for (int i = 0; regions && i < regions->GetRegionCount(); ++i) {
    if (regions->GetRegionZBName(i) == L"私募变动") shown = true;
  }
  if (!shown) AddZB(L"私募变动");
}

// The kinds are tried in a fixed order: top trader, public fund, executives, private fund,
// block trade; the first box of a kind that holds the point wins.
bool CKLineChartPanelUI::OpenEventMarkAt(POINT pt) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The same condition as in PlaceBarMarks: in other modes or periods, boxes left from the day
  // view must not react.
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay) return false;
  const HWND owner = GetManager() ? GetManager()->GetPaintWindow() : m_hWnd;
  // Only the text label can be clicked; the star has its own switch and no action.
  if (m_bEventMarks[0]) {
    for (const auto& item : m_vecLhbMarks) {
      if (Inside(item.textBox, pt)) {
        ReqLhbStockInfo(item.date);
        return true;
      }
    }
  }
  if (m_bEventMarks[4]) {
    for (const auto& item : m_vecFundMarks) {
      // Without a manager there is nobody to notify, so the click is left for the kinds below.
      if (!Inside(item.box, pt) || !GetManager()) continue;
      // Sent synchronously, so the pointer into m_strCode is still valid while the handlers read
      // it.
      GetManager()->SendNotify(this, L"dui_msgtype_kline_public_offering", reinterpret_cast<WPARAM>(m_strCode.c_str()),
                               static_cast<LPARAM>(item.reportDate), false);
      return true;
    }
  }
  if (m_bEventMarks[5]) {
    // 2 stands for the buy list and 3 for the sell list, and ManagerFrame receives the same
    // number.
    for (int kind : {2, 3}) {
      for (const auto& item : kind == 2 ? m_vecExecBuyMarks : m_vecExecSellMarks) {
        if (!Inside(item.box, pt)) continue;
        ManagerFrame frame(owner, Web());
        frame.SetInfo(kind, item.date, m_strCode);
        frame.ShowModalCentered(m_fnBeforeModal);
        // Leave at once after the modal window: its message loop can run OnMarkFileChanged, which
        // rebuilds the list this loop walks.
        return true;
      }
    }
  }
  if (m_bEventMarks[2]) {
    for (const auto& entry : m_mapSmMarks) {
      const data_web_signal::SmChangeMark& mark = entry.second;
      const bool add = Inside(mark.addRect, pt), decr = Inside(mark.decrRect, pt);
      if (!add && !decr) continue;
      SiMuFrame frame(owner, m_pSiMuOwner.get(), Web());
      // 1 with the add parameter or 2 with the decrease parameter; if both boxes held the point,
      // the add side would win. The map key is the date of the change.
      frame.SetInfo(add ? 1 : 2, entry.first, add ? mark.newAndAddParam : mark.decrAndQuitParam, m_strCode, m_nMarket);
      frame.ShowModalCentered(m_fnBeforeModal);
      return true;
    }
  }
  if (m_bEventMarks[6]) {
    for (const auto& item : m_vecBlockMarks) {
      if (!Inside(item.box, pt)) continue;
      // The click counts as handled even when there is no block-trade window to show.
      if (m_pBlockTrade) m_pBlockTrade->ShowBlockTrade(0, static_cast<int>(kline_marks::StockKeyOf(m_strCodeA)), item.date);
      return true;
    }
  }
  return false;
}
