#include "plugins/calcplug/quote_snapshot.h"

#include <cstring>

namespace calcplug {

bool FetchQuoteSnapshot(const fc::CalcKernelContext* ctx, fc::QuoteSnapshot* snapshot,
                        int32_t* answer) {
  std::memset(snapshot, 0, sizeof *snapshot);
  if (answer) *answer = -1;
  if (!ctx->data_io) return false;
  fc::DataRequest request{};
  request.ctx = ctx;
  request.code = ctx->code;
  request.market = ctx->market;
  request.request = fc::kReqQuote;
  request.out = snapshot;
  request.count = 1;
  request.flag = 1;
  // A caller that does not consult the answer reads zeros after a refusal, whatever the host
  // may have left in the record.
  const int32_t result = ctx->data_io(&request);
  if (result <= 0) std::memset(snapshot, 0, sizeof *snapshot);
  if (answer) *answer = result;
  return true;
}

}  // namespace calcplug
