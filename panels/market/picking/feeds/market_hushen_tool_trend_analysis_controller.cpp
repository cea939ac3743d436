/*
 * Holds two statistics codes as two separate subscriptions but receives all their records through
 * the first one. Start and Stop look at each subscription's own asked() state, so each code is
 * registered and released independently, while started_ remembers whether the page wants them
 * across a lost link. Answers pass through OnRegStockHqAns to HandStatisticsRecords, which sorts
 * the records by code into two handler calls.
 */
#include "panels/market/picking/feeds/market_hushen_tool_trend_analysis_controller.h"

#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using TrendController = MarketHuShenToolTrendAnalysisController;

namespace {

// Registration and cancellation differ only in the push flag, so both always name the same market,
// subtype and kind.
bool SendStatistics(const char* code, int32_t pushFlag) {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{TrendController::kStatisticsMarket, code});
  request.eStockHqData = TrendController::kQuoteSubtype;
  request.eStockDataEnv = TrendController::kQuoteKind;
  request.ePushFlag = pushFlag;
  // The registration is known by its security, not by an id.
  int32_t requestId = 0;
  return data_center::net::HQ_RegStockHq(request, &requestId);
}

// There is no forget callback because the controller has no registration flag of its own to reset;
// what is held is read from the subscriptions.
ui_data::LinkRule::Owner LinkOwner(TrendController* self, const bool* started) {
  // The hubs the controller listens on belong to the data center.
  data_center::DataCenterManager::GetInstance();
  ui_data::LinkRule::Owner owner;
  owner.status = [](int32_t code) {
    fw::log::LogInfo(L"[MarketHuShenToolTrendAnalysisController] OnNetStatus 网络状态改变[%d]", code);
  };
  // The pointer is read at the time of the call, so the rule sees whether the controller is
  // started when the link returns, not when it was built.
  owner.shown = [started] { return *started; };
  owner.reask = [self] { self->Start(); };
  return owner;
}

}  // namespace

bool RegUpDownStatHq() { return SendStatistics(TrendController::kUpDownCode, structs::kPushRegister); }
bool UnregUpDownStatHq() { return SendStatistics(TrendController::kUpDownCode, structs::kPushCancel); }
bool RegBreakStatHq() { return SendStatistics(TrendController::kBreakCode, structs::kPushRegister); }
bool UnregBreakStatHq() { return SendStatistics(TrendController::kBreakCode, structs::kPushCancel); }

MarketHuShenToolTrendAnalysisController::MarketHuShenToolTrendAnalysisController()
    : link_(LinkOwner(this, &started_)),
      upDown_(ui_data::DeliverTo<data_center::answers::StockHq>(this, &TrendController::OnRegStockHqAns), &link_),
      // One delivery is enough for both codes: the first subscription reads every answer.
      break_(ui_data::Subscription<data_center::answers::StockHq>::Deliver(), &link_) {
  // The page shows the statistics whatever subscription brought them.
  upDown_.TakeEveryAnswer();
  // Needed for 888003: this subscription asks for 888002 only, and the other one is given no
  // delivery to this object.
  upDown_.TakeEverySecurity();
}

// Cuts the signal connections first, while the members a slot would use still exist.
MarketHuShenToolTrendAnalysisController::~MarketHuShenToolTrendAnalysisController() { disconnect_all(); }

void MarketHuShenToolTrendAnalysisController::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Set before the link is checked, so that a start made while offline still counts as started
  // when the link returns and the rule asks again.
  started_ = true;
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    link_.Owe();
    return;
  }
  // The service counts registrations, so two starts that both registered, followed by one Stop,
  // would leave a count of 1 behind. The check keeps it to one registration for each code.
  if (!upDown_.asked()) {
    // The id argument stays unused, since these registrations are identified by their security.
    upDown_.Ask({ui_data::Security{kStatisticsMarket, kUpDownCode}}, [](int32_t*) { return RegUpDownStatHq(); });
  }
  if (!break_.asked()) {
    break_.Ask({ui_data::Security{kStatisticsMarket, kBreakCode}}, [](int32_t*) { return RegBreakStatHq(); });
  }
}

void MarketHuShenToolTrendAnalysisController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // From here on a returning link no longer starts the controller again.
  started_ = false;
  if (upDown_.asked()) {
    UnregUpDownStatHq();
    upDown_.Release();
  }
  if (break_.asked()) {
    UnregBreakStatHq();
    break_.Release();
  }
  // Reached even when neither code is held, as after a start made while the link was down.
  link_.Released();
}

void MarketHuShenToolTrendAnalysisController::OnRegStockHqAns(const structs::RegStockHq_ans& answer,
                                                              const structs::RegStockHq_req&,
                                                              const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Failed answers and answers without a handler are dropped here, because the function below
  // takes the handler by reference and cannot check for null.
  if (result.code != 0 || !handler_) return;
  HandStatisticsRecords(answer, *handler_);
}

// One answer may mix securities. With 888003 of market 9, a record of market 1 and 888002 of
// market 9, the handler gets OnBreakStatHq, then OnUpDownStatHq, and the middle record is skipped.
void HandStatisticsRecords(const structs::RegStockHq_ans& answer, IToolTrendAnalysisHanlder& handler) {
  for (const structs::HStockHq& quote : answer) {
    // A code identifies a security only together with its market, so the same digits in another
    // market must not pass.
    if (quote.shtMarket != TrendController::kStatisticsMarket) continue;
    if (quote.sCode == TrendController::kUpDownCode) {
      handler.OnUpDownStatHq(quote);
    } else if (quote.sCode == TrendController::kBreakCode) {
      handler.OnBreakStatHq(quote);
    }
  }
}
