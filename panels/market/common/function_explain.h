// FunctionExplainOpener: a page's explanation link ("how to read this page"). The page asks
// the web service for the link of its place code; the reply to its newest ask, when it names a
// link, goes to the user's browser through OpenLinkInBrowser, which opens only http(s) links:
// a reply naming a local file or a program opens nothing (and says so in the log).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

class DataWeb;

namespace market_common {

class FunctionExplainOpener {
 public:
  FunctionExplainOpener();
  FunctionExplainOpener(const FunctionExplainOpener&) = delete;
  FunctionExplainOpener& operator=(const FunctionExplainOpener&) = delete;

  // Asks |web| (null: the program's client) for |place|'s link; a reply to an earlier ask is
  // dropped from now on. The request id, 0 when there is no client.
  int64_t Open(const std::wstring& place, DataWeb* web = nullptr);
  int64_t request_id() const { return request_; }

 private:
  void OnReply(bool ok, const data_web_signal::GetFunctionExplainInfoRsp& reply);

  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> replies_;
  int64_t request_ = 0;
};

}  // namespace market_common
