/*
 * Provides the row and date helpers of the tool pages and two models that tie a full-market feed
 * to the grid base. In both models the feed's callback calls the virtual answer handler, so a
 * derived class can step in before the base refresh. StartGetData and StopGetData share the base's
 * m_bGettingData flag, which pairs each start with one stop, and the destructors stop the feed
 * themselves.
 */
#include "ui/grid_models/tool_pages/tool_model_common.h"

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace grid_models {

HQGridRow MakeNamedRow(int16_t market, const std::string& code) {
  HQGridRow row;
  row.shtMarket = market;
  row.sCode = code;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, row.sName);
  return row;
}

// A security without a quote counts as not suspended; the && keeps the unfilled quote from being
// read.
bool RowSuspended(const HQGridRow& row) {
  data_center::structs::HStockHq quote;
  return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(row.shtMarket, row.sCode, quote) &&
         quote.depth.shtTradeStatus == 9;
}

std::wstring DatePart(const std::string& text) {
  // The cut counts bytes and comes before the widening; a shorter or empty text is taken whole.
  return AnsiToWide(text.substr(0, 10));
}

std::wstring PlainDateText(int32_t yyyymmdd) {
  wchar_t text[48];
  // For 20240105: 20240105 / 10000 = 2024, 105 / 100 = 1 and 20240105 % 100 = 5. The size is given
  // in characters, not bytes.
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%d-%d-%d", yyyymmdd / 10000, (yyyymmdd % 10000) / 100,
           yyyymmdd % 100);
  return text;
}

AShareFedModel::AShareFedModel(const wchar_t* name)
    : name_(name),
      feed_({0, 2}, [this](const FullMarketFeed::Answer& answer, const FullMarketFeed::Request& request,
                           const data_center::structs::ResultMsg& result) {
        RegType2StockSimpleHandleData(answer, request, result);
      }) {
  fw::log::LogInfo(L"%ls::%ls|***%ls():%p", name_, name_, name_, static_cast<void*>(this));
}

AShareFedModel::~AShareFedModel() {
  // Inside a destructor this runs the class's own StopGetData, not a derived override. The feed is
  // stopped while the members its callback needs still exist.
  StopGetData();
  fw::log::LogInfo(L"%ls::~%ls|***~%ls():%p", name_, name_, name_, static_cast<void*>(this));
}

void AShareFedModel::StartGetData() {
  // A repeated start neither starts the feed nor logs again.
  if (m_bGettingData) return;
  m_bGettingData = true;
  feed_.Start();
  fw::log::LogInfo(L"%ls::StartGetData|connect GetType2StockSimpleSignal:%p", name_, static_cast<void*>(this));
}

void AShareFedModel::StopGetData() {
  if (!m_bGettingData) return;
  m_bGettingData = false;
  feed_.Stop();
  fw::log::LogInfo(L"%ls::StopGetData|disconnect GetType2StockSimpleSignal:%p", name_, static_cast<void*>(this));
}

}  // namespace grid_models

namespace grid_models {

// Only the pointer |name| is kept, so its text must outlive the model: the destructor still logs
// it.
TypesFedModel::TypesFedModel(LogTexts texts, std::vector<int32_t> types)
    : texts_(std::move(texts)),
      feed_(std::move(types), [this](const FullMarketFeed::Answer& answer, const FullMarketFeed::Request& request,
                                     const data_center::structs::ResultMsg& result) {
        RegType2StockSimpleHandleData(answer, request, result);
      }) {
  fw::log::LogInfo(L"%ls::%ls|***%ls():%p", texts_.name, texts_.name, texts_.name, static_cast<void*>(this));
}

TypesFedModel::~TypesFedModel() {
  StopGetData();
  fw::log::LogInfo(L"%ls::~%ls|***~%ls():%p", texts_.name, texts_.name, texts_.name, static_cast<void*>(this));
}

void TypesFedModel::StartGetData() {
  if (m_bGettingData) return;
  m_bGettingData = true;
  feed_.Start();
  fw::log::LogInfo(texts_.start.c_str(), static_cast<void*>(this));
}

void TypesFedModel::StopGetData() {
  if (!m_bGettingData) return;
  m_bGettingData = false;
  feed_.Stop();
  fw::log::LogInfo(texts_.stop.c_str(), static_cast<void*>(this));
}

void TypesFedModel::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                  const data_center::structs::RegType2StockSimple_req& req,
                                                  const data_center::structs::ResultMsg& result) {
  // The market is the request's, so a refused answer leaves rows and cache to the next accepted
  // one. Work an override does before calling this is not filtered.
  if (!Accepts(req.market)) return;
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, result);
}

}  // namespace grid_models
