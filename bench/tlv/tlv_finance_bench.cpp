// Encode and decode throughput of a 5,000-record finance cache body in the tagged stream, and of
// the same records as a protobuf message, in one run; the ratios are printed at the end.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/common/median_reporter.h"

#include "finance_body.pb.h"
#include "tlv/cache_file_bodies.h"
#include "tlv/tests/generated_market.h"

namespace {

// The item rates below are iterations times this count, so it has to stay the number of records
// that Finance asks the generator for.
constexpr int kRecords = 5000;

// Records are made on the first call for a precision and kept for the rest of the run, so the
// benchmarks of one precision work on the same data. Each benchmark calls this before its timed
// loop, which keeps generation out of the figures. The reference stays valid when another
// precision is added later, because a std::map does not move its nodes.
const std::vector<netfw::CWData>& Finance(uint8_t precision) {
  static std::map<uint8_t, std::vector<netfw::CWData>> cache;
  auto it = cache.find(precision);
  if (it == cache.end()) {
    it = cache.emplace(precision, tlvtest::MarketGenerator(42, precision).Generate(kRecords).finance).first;
  }
  return it->second;
}

// Copies the records field by field into a message that owns them; p points into the body and must
// not be freed. A field missing here would leave the protobuf side with less to encode than the
// tagged stream, and the ratio would no longer compare like with like.
qrvl_bench::FinanceBody ToProto(const std::vector<netfw::CWData>& records) {
  qrvl_bench::FinanceBody body;
  for (const netfw::CWData& r : records) {
    qrvl_bench::FinanceRecord* p = body.add_records();
    p->set_market(r.shtMarket);
    p->set_code(r.sCode);
    p->set_update_date(r.iUpdateDate);
    p->set_list_date(r.iListDate);
    p->set_total_shares(r.dTotalShares);
    p->set_float_shares(r.dFloatShares);
    p->set_b_shares(r.dBShares);
    p->set_h_shares(r.dHShares);
    p->set_shares_per_holder(r.dSharesPerHolder);
    p->set_eps(r.dEps);
    p->set_nav_per_share(r.dNavPerShare);
    p->set_value12(r.dValue12);
    p->set_reserve_per_share(r.dReservePerShare);
    p->set_undist_per_share(r.dUndistPerShare);
    p->set_revenue_yoy(r.dRevenueYoY);
    p->set_net_profit_yoy(r.dNetProfitYoY);
    p->set_roe(r.dRoe);
    p->set_net_margin(r.dNetMargin);
    p->set_oper_margin(r.dOperMargin);
    p->set_gross_margin(r.dGrossMargin);
    p->set_current_ratio(r.dCurrentRatio);
    p->set_debt_ratio(r.dDebtRatio);
    p->set_equity_ratio(r.dEquityRatio);
    p->set_revenue(r.dRevenue);
    p->set_oper_cost(r.dOperCost);
    p->set_invest_income(r.dInvestIncome);
    p->set_oper_profit(r.dOperProfit);
    p->set_non_oper_balance(r.dNonOperBalance);
    p->set_total_profit(r.dTotalProfit);
    p->set_net_profit(r.dNetProfit);
    p->set_total_assets(r.dTotalAssets);
    p->set_current_assets(r.dCurrentAssets);
    p->set_fixed_assets(r.dFixedAssets);
    p->set_intangible_assets(r.dIntangibleAssets);
    p->set_long_term_invest(r.dLongTermInvest);
    p->set_total_liabilities(r.dTotalLiabilities);
    p->set_current_liabilities(r.dCurrentLiabilities);
    p->set_long_term_liabilities(r.dLongTermLiabilities);
    p->set_net_assets(r.dNetAssets);
    p->set_capital_reserve(r.dCapitalReserve);
    p->set_undist_profit(r.dUndistProfit);
    p->set_report_period(r.lReportPeriod);
    p->set_industry(r.sIndustry);
    p->set_issue_price(r.dIssuePrice);
    p->set_version(r.lVersion);
    p->set_dynamic_eps(r.dDynamicEps);
  }
  return body;
}

// Argument: the records' precision (255 plain doubles, 2 compressed).
void BM_TlvEncodeFinance(benchmark::State& state) {
  // The cast keeps 0 to 255, so the argument 255 just fits; 256 would turn into 0.
  const auto& records = Finance(static_cast<uint8_t>(state.range(0)));
  std::vector<uint8_t> body;
  for (auto _ : state) {
    netfw::EncodeCWDataBody(records, &body);
    benchmark::DoNotOptimize(body.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  // The size left by the last pass stands for every pass, which holds only while each encode
  // replaces the body instead of adding to it.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}

// The body is encoded once before the loop, so only decoding is timed. The records vector lives
// across passes, so later passes can reuse what it has already allocated.
void BM_TlvDecodeFinance(benchmark::State& state) {
  std::vector<uint8_t> body;
  netfw::EncodeCWDataBody(Finance(static_cast<uint8_t>(state.range(0))), &body);
  std::vector<netfw::CWData> records;
  for (auto _ : state) {
    if (!netfw::DecodeCWDataBody(body.data(), body.size(), &records)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

void BM_ProtobufEncodeFinance(benchmark::State& state) {
  // The copy into the message happens outside the timed loop: the figure covers serialization
  // alone, while the tagged stream encodes straight from the CWData records.
  const qrvl_bench::FinanceBody message = ToProto(Finance(static_cast<uint8_t>(state.range(0))));
  std::string body;
  for (auto _ : state) {
    // SerializeToString clears the string first, so its size after the loop is that of one
    // message, and the memory is reused from pass to pass.
    message.SerializeToString(&body);
    benchmark::DoNotOptimize(body.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}

// Decoding ends in a protobuf message; turning it back into CWData records is not part of the
// time.
void BM_ProtobufDecodeFinance(benchmark::State& state) {
  const std::string body = ToProto(Finance(static_cast<uint8_t>(state.range(0)))).SerializeAsString();
  qrvl_bench::FinanceBody message;
  for (auto _ : state) {
    // ParseFromString clears the message before reading, so the records do not pile up over the
    // passes.
    if (!message.ParseFromString(body)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(message.records_size());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}

// The argument becomes part of the benchmark's name, as in BM_TlvEncodeFinance/255. RatioReporter
// looks the times up by these names, so a renamed function or a changed argument must be changed
// there too.
BENCHMARK(BM_TlvEncodeFinance)->Arg(255)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufEncodeFinance)->Arg(255)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TlvDecodeFinance)->Arg(255)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProtobufDecodeFinance)->Arg(255)->Arg(2)->Unit(benchmark::kMicrosecond);

// The tagged-stream / protobuf time ratio of each pair. Both run on one thread, so CPU time is
// compared.
class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    for (const char* op : {"Encode", "Decode"}) {
      for (const char* arg : {"255", "2"}) {
        const std::string tlv = std::string("BM_Tlv") + op + "Finance/" + arg;
        const std::string pb = std::string("BM_Protobuf") + op + "Finance/" + arg;
        // A run narrowed by the benchmark filter may lack one side of a pair, so this is asked
        // before either time is read.
        if (HavePair(tlv, pb)) {
          // The two ratios are reciprocals: 200 us against 400 us prints 0.50x the time and 2.00x
          // the throughput.
          std::printf("%s, precision %s: tagged stream %.1f us CPU, protobuf %.1f us CPU, %.2fx the time (%.2fx the throughput)\n",
                      op, arg, Time(tlv), Time(pb), Time(tlv) / Time(pb), Time(pb) / Time(tlv));
        }
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  const int result = qrvl_bench::RunBenchmarks(argc, argv, reporter);
  // No protobuf object may be used after this call, so it comes once the benchmarks are done and
  // their local messages are gone. The records cached by Finance are plain structs and may outlive
  // it.
  google::protobuf::ShutdownProtobufLibrary();
  return result;
}
