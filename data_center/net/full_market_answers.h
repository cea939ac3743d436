#pragma once
// The full-market decoder: the four message types of the full-market data kinds (A shares,
// blocks, indices, market 3) carry one market's quotes as a compressed matrix, first whole
// (ALL), then as change sets (ADD). Each decoded matrix is turned into one quote item per row,
// merged by the market data store and announced through "type2StockSimple".
//
// Hostile bodies are dropped with a warning and leave the matrix as it was: a base outside the
// four markets, counts outside the caps below, a compressed length past the body, an inflate
// error, an ALL that does not inflate to exactly rows x columns cells, a cut-off change set.
//
// Thread safety: run on the data worker thread only; the matrices have no lock.

#include <cstdint>

#include "data_center/net/full_market_matrix.h"

namespace data_center {
namespace net {

// Full-market message types.
constexpr int32_t kFullMarketShares = 0x20000000;
constexpr int32_t kFullMarketBlocks = 0x19000000;
constexpr int32_t kFullMarketIndices = 0x10000000;
constexpr int32_t kFullMarketMarket3 = 0x23000000;

// Row decoding reads columns 0 to 61; the caps bound what a header may claim.
constexpr int32_t kFullMarketMinColumns = 62;
constexpr int32_t kFullMarketMaxColumns = 1024;
constexpr int32_t kFullMarketMaxRows = 200000;

void HandleFullMarketData(const uint8_t* body, int32_t body_length, int32_t msg_type);

// The first-list entries of the four types.
void HandleFullMarketShares(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                            int32_t body_length);
void HandleFullMarketBlocks(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                            int32_t body_length);
void HandleFullMarketIndices(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                             int32_t body_length);
void HandleFullMarketMarket3(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                             int32_t body_length);

// The matrix of (market base, data kind), or null before its first message (tests).
const HqFullDataMatrix* FullMarketMatrixForTesting(int32_t market_base, int32_t data_kind);
// Forgets every matrix (tests).
void ClearFullMarketMatricesForTesting();

}  // namespace net
}  // namespace data_center
