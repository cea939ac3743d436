// libFuzzer entry for the pushed-quote and full-market decoders: the first byte picks the
// message type, the rest is the body. Any input must be decoded or dropped without reading past
// it; a published full matrix always has one item per row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/fuzz/fuzz_store.h"
#include "data_center/net/full_market_answers.h"
#include "data_center/net/quote_push_answers.h"

using namespace data_center;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static data_center_fuzz::CheckingStore store;
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  if (size < 1) return 0;
  const uint8_t* body = data + 1;
  // The dispatch's body length counts a four-byte trailer after the data.
  std::vector<uint8_t> copy(body, body + size - 1);
  copy.resize(copy.size() + 4);
  const int32_t length = static_cast<int32_t>(copy.size());
  switch (data[0] % 9) {
    case 0: net::HandlePriceSnapshotPush(-1, 0, copy.data(), length); break;
    case 1: net::HandleQuoteExtPush(-1, 0, copy.data(), length); break;
    case 2: net::HandleDepthPush(-1, 0, copy.data(), length); break;
    case 3: net::HandleIndexBreadthPush(-1, 0, copy.data(), length); break;
    case 4: net::HandleQuotePush101(-1, 0, copy.data(), length); break;
    case 5: net::HandleFullMarketShares(-1, 0, copy.data(), length); break;
    case 6: net::HandleFullMarketBlocks(-1, 0, copy.data(), length); break;
    case 7: net::HandleFullMarketIndices(-1, 0, copy.data(), length); break;
    default: net::HandleFullMarketMarket3(-1, 0, copy.data(), length); break;
  }
  return 0;
}
