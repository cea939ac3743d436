#pragma once
// The gene-extraction replies of the seeded market (testing/market). The request boxes a stretch
// of daily bars of one security (its id and first and last day); the reply holds the stretches
// whose closes run most alike, the likeness being the correlation of the two close series (below
// zero counts as none):
//   - history (comparedType 2): stretches of as many bars inside the past of the sample and of
//     up to 30 other stocks of its industry, each with 20 bars after it, which give its highest gain,
//     largest loss and change 3, 5, 10 and 20 bars on; the summary averages them over the
//     matches, the success rate being the share that closed higher;
//   - custom range (3): the same, with the stretches inside the range's days;
//   - recent (1): the latest bars of every other stock, with nothing after them.
// At most ten matches, the likest first, one a security (the client keys its matches by
// security) and none overlapping the sample. A body that does not parse is refused; a sample the market does not hold, or one
// of fewer than 3 or more than 120 bars, gets an accepted reply without matches.
//
// Thread safety: any thread (the model's histories are guarded inside it).

#include <optional>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// The JSON reply to |key| ("IDR_URL_GET_GENE_EXTRACT") asked with |body|; nothing for any other
// key.
std::optional<std::string> GeneExtractReply(const std::string& key, const std::string& body,
                                            const market::MarketModel& model);

}  // namespace qrvl_testing::web
