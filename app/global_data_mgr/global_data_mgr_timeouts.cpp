// The delayed time-out answers of six web requests: a default record with the request's head
// and the time-out flag, emitted on the loop that delivers the server's reply to that signal.
#include "app/global_data_mgr/global_data_mgr.h"
#include "base/task/app_loops.h"
#include "shell/ui_data/web_kinds.h"
#include "webapi/web_records.h"

using namespace data_web_signal;
namespace kinds = ui_data::web_answers;

// Emitted through the kit as if the web client had answered: every receiver of the kind
// (the frame that asked among them) takes it by the head's identifier.
template <class Kind, class Record>
void GlobalDataMgr::EmitTimeout(Record record) {
  record.timeout = true;
  ui_data::AnnounceWeb<Kind>(1, std::move(record));
}

template <class Kind, class Record>
void GlobalDataMgr::PostTimeout(async_task::MessageLoop* loop, int64_t delay_ms, const Record& record) {
  if (!loop) return;
  loop->PostDelayedTask(factory_.NewRunnableMethod(&GlobalDataMgr::EmitTimeout<Kind, Record>, record), delay_ms);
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
  PostTimeout<kinds::GetLoginBanner>(async_task::AppLoops::logic_loop(), Settings().banner_timeout_ms,
                                     WithHead<GetLoginBannerRsp>(request));
}

void GlobalDataMgr::PostGetBannerTimeout(const HttpRequestInfo& request) {
  PostTimeout<kinds::GetExitBanner>(async_task::AppLoops::logic_loop(), Settings().banner_timeout_ms,
                                    WithHead<GetBannerRsp>(request));
}

void GlobalDataMgr::PostGetSimulatedTradeUserInfoTimeout() {
  PostTimeout<kinds::GetSimulatedTradeUserInfo>(async_task::AppLoops::ui_loop(), Settings().simulated_timeout_ms,
                                                GetSimulatedTradeUserInfoRsp());
}

void GlobalDataMgr::PostPwdLoginTimeout(const HttpRequestInfo& request) {
  PostTimeout<kinds::PwdLogin>(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
                               WithHead<PwdLoginRsp>(request));
}

void GlobalDataMgr::PostSendPhoneAuthCodeTimeout(const HttpRequestInfo& request) {
  PostTimeout<kinds::SendPhoneAuthCode>(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
                                        WithHead<SendPhoneAuthCodeRsp>(request));
}

void GlobalDataMgr::PostPhoneAuthCodeLoginTimeout(const HttpRequestInfo& request) {
  PostTimeout<kinds::PhoneAuthCodeLogin>(async_task::AppLoops::logic_loop(), Settings().login_timeout_ms,
                                         WithHead<PhoneAuthCodeLoginRsp>(request));
}
