#include "panels/market/common/function_explain.h"

#include "base/text/encoding.h"
#include "shell/link_opener.h"
#include "webapi/data_web.h"

namespace market_common {

FunctionExplainOpener::FunctionExplainOpener()
    : replies_(ui_data::web_answers::GetFunctionExplainInfo{},
               [this](bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply) { OnReply(ok, reply); }) {}

int64_t FunctionExplainOpener::Open(const std::wstring& place, DataWeb* web) {
  if (!web) web = DataWeb::GetInstance();
  if (!web) return 0;
  if (request_ != 0) replies_.Forget(request_);
  // The reply is posted to this thread, so it cannot come before the id is expected.
  request_ = web->GetFunctionExplainInfo(place);
  replies_.Expect(request_);
  return request_;
}

void FunctionExplainOpener::OnReply(bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply) {
  if (!ok || reply.id != request_ || reply.link.empty()) return;
  OpenLinkInBrowser(Utf8ToWide(reply.link));
}

}  // namespace market_common
