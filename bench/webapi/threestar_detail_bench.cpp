// Decoding a three-star detail reply of 1,000 entries in each of its four sections plus the
// fund fight: the parse of the reply text and the fill of the record, as the worker step runs
// them.

#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>

#include "webapi/threestar_reply_parsers.h"

namespace {

// Builds a reply with four lists of n entries and one fundFight object, then times parsing it and
// filling a fresh record from it. The lists grow side by side in one loop and are joined at the
// end, each under its own section. The benchmark's argument sets n, here 1000.
std::string DetailReply(int n) {
  std::string hero, holders, manage, trades;
  for (int i = 0; i < n; ++i) {
    const std::string sep = i ? "," : "";
    const std::string k = std::to_string(i);
    // The date is the digits 2026 followed by 1000 + i % 200, so entry 5 gives 20261005 and the
    // number keeps eight digits for any i.
    hero += sep + R"({"tradeDate":2026)" + std::to_string(1000 + i % 200) +
            R"(,"waveName":"\u6e38\u8d44)" + k + R"(","priceChg":1.25,"buyAllMoney":5000000,"sellAllMoney":3000000})";
    // holdVolume is 6000000000, above the 32-bit limit of 2147483647, so the field needs a wider
    // type.
    holders += sep + R"({"holderName":"\u57fa\u91d1)" + k +
               R"(","changeVolume":300,"holdVolume":6000000000,"bullFlag":)" + std::to_string(i % 2) + "}";
    manage += sep + R"({"chngDay":20261201,"holder":"\u5f20)" + k +
              R"(","post":"CEO","chngVol":100,"chngMoney":1e6,"chngPct":0.5,"relation":"self","chngRsn":"buy","endVol":900})";
    // Here tradeDate is a dashed string, while the first list writes it as a number.
    trades += sep + R"({"tradeDate":"2026-12-10","dealPrice":9.5,"dealVolume":1234.9,"dealAmt":11723,"premiunRatio":-0.1,"buyerName":"B)" + k +
              R"(","sellerName":"S"})";
  }
  // The sections nest differently: herostock and manage keep their rows under "list", blocktrade
  // under "records", and cirholdernew is a bare array.
  return R"({"status":1,"data":{"herostock":{"list":[)" + hero + R"(]},"cirholdernew":[)" + holders +
         R"(],"manage":{"list":[)" + manage + R"(]},"blocktrade":{"records":[)" + trades +
         R"(]},"fundFight":{"endDate":"20260930","mktSec":12.5,"secAmt":8000000000,"stkPct":3.5}}})";
}

void BM_DecodeThreeStarDetail(benchmark::State& state) {
  const std::string reply = DetailReply(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(reply.data(), reply.size());
    data_web_signal::GetThreeStarDetailRsp rsp;
    threestar_reply::DecodeThreeStarDetail(doc, rsp);
    if (rsp.blocktrade.size() != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("sections not decoded");
      break;
    }
    benchmark::DoNotOptimize(rsp);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_DecodeThreeStarDetail)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
