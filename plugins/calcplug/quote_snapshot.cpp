#include "plugins/calcplug/quote_snapshot.h"

#include <cstring>

namespace calcplug {

bool FetchQuoteSnapshot(const fc::CalcKernelContext* ctx, fc::QuoteSnapshot* snapshot) {
  std::memset(snapshot, 0, sizeof *snapshot);
  if (!ctx->data_io) return false;
  fc::DataRequest request{};
  request.ctx = ctx;
  request.code = ctx->code;
  request.market = ctx->market;
  request.request = fc::kReqQuote;
  request.out = snapshot;
  request.count = 1;
  request.flag = 1;
  // The answer is not consulted: a refused request leaves the zeros.
  ctx->data_io(&request);
  return true;
}

}  // namespace calcplug
