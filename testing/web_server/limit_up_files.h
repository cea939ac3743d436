#pragma once
// The limit-up monitor's files of the seeded market (testing/market): for each day of the
// trade-date list the service answers (the kRankingFileDays trading days ending at the trade
// date) the three dated lists at "/KData/up_lmt_moni/<word>_<yyyymmdd>.txt", and the trade
// date's lists again as the live files "/DataFile/<word>.txt", on both file hosts.
//
// Which stocks make a day's board is drawn from the seed, not from the day bars (a walk of the
// history almost never reaches a daily limit): 20 to 34 traded stocks a day, of which about a
// third of the day before's board stay on it, so that runs of limit-up days (the consecutive
// list) exist; 5 to 12 more had their limit opened. A row's price, change, volume and amount
// are its day bar's, so the charts beside the lists agree with them; the sealing figures and
// the times are drawn. Every name is written in GBK, numbers scaled as the client reads them,
// fields separated by tabs.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <map>
#include <string>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

// "normal" (kind 0), "continue" (1), "break" (2).
std::string LimitUpFilePath(int kind, int32_t date);
std::string LimitUpLiveFilePath(int kind);

// Path to text of every published limit-up file (made once per market of the process).
std::map<std::string, std::string> LimitUpFilesToPublish(const market::MarketModel& model);
// The three live files of a service without a market: their headers and no stock, as before
// the first limit-up of a day.
std::map<std::string, std::string> EmptyLiveLimitUpFiles();

}  // namespace qrvl_testing::web
