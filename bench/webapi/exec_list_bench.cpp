// Decoding an executives' trade list of 10,000 rows (names of their own, posts, relations and
// reasons shared, as in real lists): parsing the reply text and filling the record with its
// paging block. Goal: under 20 ms.

#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>

#include "webapi/like_reply_parsers.h"

namespace {

std::string TradeListReply(int rows) {
  std::string text =
      "{\"status\":\"1\",\"data\":{\"total\":10000,\"pages\":1,\"pageNum\":1,\"pageSize\":10000,"
      "\"isFirstPage\":true,\"list\":[";
  for (int i = 0; i < rows; ++i) {
    if (i) text += ",";
    text += "{\"id\":" + std::to_string(i) +
            ",\"comCode\":80001,\"itemId\":5,\"stockCode\":\"600000\",\"mngName\":\"张三" +
            std::to_string(i) + "\",\"post\":\"董事\",\"indiId\":7,\"holder\":\"李四" +
            std::to_string(i) + "\",\"relation\":\"配偶\","
            "\"beginVol\":1000,\"chngVol\":-200.5,\"chngPct\":-0.2,\"chngMoney\":-2005.25,"
            "\"endVol\":799.5,\"chngRsn\":\"竞价交易\",\"chngDay\":20240305,\"chegEp\":10.01,"
            "\"curncy\":\"CNY\",\"holderCode\":9,\"isShortTrade\":0}";
  }
  return text + "]}}";
}

void BM_DecodeExecList10k(benchmark::State& state) {
  const std::string reply = TradeListReply(10000);
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reply.data(), reply.size());
    data_web_signal::GetExecListRsp rsp;
    like_replies::DecodeExecList(doc, rsp);
    benchmark::DoNotOptimize(rsp.items.data());
    if (rsp.items.size() != 10000) state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_DecodeExecList10k)->Unit(benchmark::kMillisecond);

}  // namespace
