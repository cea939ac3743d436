#pragma once
// The statistics files the fake web service publishes on its file hosts for the top-trader,
// private-placement and foreign-capital pages: each family's time file and the data files it
// announces, below "/hero", "/simu" and "/foreign" (source-only paths, so the client's fall-back
// to the source runs). Made from the seeded market's securities and trade date when there is
// one, else from a few fixed stocks and a fixed date.
//
// One time file announces several data files, so its stamp is a version token, not a digest.
//
// Thread safety: pure functions.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/web_server/stat_files.h"

namespace qrvl_testing::market {
class MarketModel;
}

namespace qrvl_testing::web {

// The trade date the time files name (yyyymmdd as text) and their stamp.
std::string StatTradeDate(const market::MarketModel* model);
std::string StatStamp(const market::MarketModel* model);
// The seasons (year, quarter) the data files are published for: those of the season-list reply.
std::vector<std::pair<int32_t, int32_t>> StatSeasons();

// The organisations of the foreign-capital period file 1 to 4.
std::vector<StatOrganisation> ForeignOrganisations(const market::MarketModel* model, int period);

// The stocks an organisation of the period file 1 holds (by its code), as the service's position
// and trade-record replies list them; none for a code the file does not have.
struct StatOrganisationPosition {
  int32_t stock_id = 0;
  double close = 0;
  int64_t hold_num = 0;
  int64_t add_num = 0;
  double profit_ratio = 0;
};
std::vector<StatOrganisationPosition> ForeignOrganisationPositions(const market::MarketModel* model,
                                                                  const std::string& org_code);

// The listed stocks of the top-trader statistics file of period 1 (a week) to 4 (a year), in
// file order; each is listed more often over a longer span.
std::vector<StatHeroStock> HeroStockStats(const market::MarketModel* model, int period);

// The private funds' pool of a season: every other stock, each with one to five funds that
// are new, adding or reducing, the stock's counts and volumes adding up to them.
std::vector<StatPlacementStock> PlacementSeason(const market::MarketModel* model, int32_t year, int32_t quarter);

// The stocks of the hooked-stock file, in file order: every third stock, each declared above its
// previous close.
std::vector<StatHookedStock> HookedStocks(const market::MarketModel* model);

// The ten largest holders of a hooked stock (its security id) as the top-holders reply lists
// them, largest first: private funds (as many as the file counts, at most five) and others. Empty
// for a stock the file does not list.
std::vector<StatTopHolder> HookedStockTopHolders(const market::MarketModel* model, int32_t stock_id);

// Path to bytes (data files gzip-packed) of every statistics file.
std::map<std::string, std::string> StatFilesToPublish(const market::MarketModel* model);

}  // namespace qrvl_testing::web
