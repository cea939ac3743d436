// The delayed time-out answers of six web requests: a default record with the request's head
// and the time-out flag, emitted on the loop that delivers the server's reply to that signal.
#include "app/global_data_mgr/global_data_mgr.h"
#include "base/task/app_loops.h"
#include "webapi/web_signal_hubs.h"

using namespace data_web_signal;

template <class Record, class Signal>
void GlobalDataMgr::EmitTimeout(Signal* signal, Record record) {
  record.timeout = true;
  signal->emit(1, record);
}

template <class Record, class Signal>
void GlobalDataMgr::PostTimeout(async_task::MessageLoop* loop, int64_t delay_ms, Signal* signal,
                                const Record& record) {
  if (!loop) return;
  loop->PostDelayedTask(
      factory_.NewRunnableMethod(&GlobalDataMgr::EmitTimeout<Record, Signal>, signal, record),
      delay_ms);
}

namespace {

template <class Record>
Record WithHead(const HttpRequestInfo& request) {
  Record record;
  static_cast<HttpRequestInfo&>(record) = request;
  return record;
}

}  // namespace

void GlobalDataMgr::PostGetLoginBannerTimeout(const HttpRequestInfo& request) {
  PostTimeout(async_task::AppLoops::logic_loop(), Settings().banner_timeout_ms,
              &GetBannerSignalHub()->m_sigGetLoginBanner, WithHead<GetLoginBannerRsp>(request));
}

void GlobalDataMgr::PostGetBannerTimeout(const HttpRequestInfo& request) {
  PostTimeout(async_task::AppLoops::logic_loop(), Settings().banner_timeout_ms,
              &GetBannerSignalHub()->m_sigGetExitBanner, WithHead<GetBannerRsp>(request));
}

void GlobalDataMgr::PostGetSimulatedTradeUserInfoTimeout() {
  PostTimeout(async_task::AppLoops::ui_loop(), Settings().simulated_timeout_ms,
              &GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo,
              GetSimulatedTradeUserInfoRsp());
}

void GlobalDataMgr::PostPwdLoginTimeout(const HttpRequestInfo& request) {
  PostTimeout(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
              &GetLoginSignalHub()->m_sigPwdLogin, WithHead<PwdLoginRsp>(request));
}

void GlobalDataMgr::PostSendPhoneAuthCodeTimeout(const HttpRequestInfo& request) {
  PostTimeout(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
              &GetLoginSignalHub()->m_sigSendPhoneAuthCode, WithHead<SendPhoneAuthCodeRsp>(request));
}

void GlobalDataMgr::PostPhoneAuthCodeLoginTimeout(const HttpRequestInfo& request) {
  PostTimeout(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
              &GetLoginSignalHub()->m_sigPhoneAuthCodeLogin,
              WithHead<PhoneAuthCodeLoginRsp>(request));
}
