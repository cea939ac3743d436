#pragma once
// The web service's replies about the foreign-capital organisations of the published period
// file: the user's two followed organisations (module 200), each organisation's base
// information, latest positions and trade records (paged as asked, its code echoed), and the
// confirmation of a follow or an un-follow of module 200 with the content it was sent.
//
// Thread safety: pure functions.

#include <optional>
#include <string>

namespace qrvl_testing::market {
class MarketModel;
}

namespace qrvl_testing::web {

// The reply body of |key| for the request |target| (path and query) with |body|; none for the
// keys and modules it does not answer. |model| may be null: the sample files' organisations.
std::optional<std::string> ForeignOrgReply(const std::string& key, const std::string& target, const std::string& body,
                                           const market::MarketModel* model);

}  // namespace qrvl_testing::web
