/*
 * Searches the market model for price stretches whose closes move like those of a sample stretch,
 * and writes the likest as JSON. The request names a security and a day range, whose closes become
 * the shape. The shape is correlated either with recent bars of the other securities or with past
 * stretches of the sample and its industry peers. Hits are ranked, thinned to ten and written with
 * averages over them; no state is kept between requests.
 */
#include "testing/web_server/gene_extract_replies.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace qrvl_testing::web {
namespace {

constexpr size_t kGeneMinBars = 3;
constexpr size_t kGeneMaxBars = 120;
constexpr size_t kGeneMaxMatches = 10;
// The industry peers searched beside the sample on the history side.
constexpr size_t kGeneHistoryPeers = 30;
// GeneMatch's arrays and the loops below count on four entries. The largest must not exceed
// kGeneAfterBars, or GeneMatchOf would read past the bars it has checked for.
constexpr int kGeneAfterDays[] = {3, 5, 10, 20};
constexpr size_t kGeneAfterBars = 20;
// A comparedType other than these two searches the whole history.
constexpr int kGeneRecent = 1;
constexpr int kGeneCustomRange = 3;

// Start and end are the times of the first and last bar, both included. The three arrays stay 0
// when too few bars follow the stretch.
struct GeneMatch {
  int32_t id = 0;
  int32_t start = 0, end = 0;
  double similarity = 0;
  // Per entry of kGeneAfterDays, in percent.
  double max_profit[4] = {}, max_loss[4] = {}, change[4] = {};
};

// Gives 0 for a field that is missing or no int, which callers cannot tell from a real 0. The body
// must already be known to be an object.
int GeneBodyInt(const Json::Value& body, const char* name) {
  const Json::Value& v = body[name];
  return v.isInt() ? v.asInt() : 0;
}

// The correlation of two close series of one length; 0 when either does not move.
double GeneLikeness(const std::vector<double>& a, const std::vector<market::Bar>& bars, size_t from) {
  // Taking off the means and dividing by both spreads makes price level and scale drop out: {1, 2,
  // 3} against {10, 20, 30} gives 20 / sqrt(2 * 200) = 1. The caller must make sure that bars
  // reaches from + n.
  const size_t n = a.size();
  double mean_a = 0, mean_b = 0;
  for (size_t i = 0; i < n; ++i) {
    mean_a += a[i];
    mean_b += bars[from + i].close;
  }
  mean_a /= static_cast<double>(n);
  mean_b /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = a[i] - mean_a, y = bars[from + i].close - mean_b;
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  if (aa <= 0 || bb <= 0) return 0;
  // An opposite movement correlates below 0 and counts as no likeness.
  return std::max(0.0, ab / std::sqrt(aa * bb));
}

// The stretch bars[from, from + n) as a match, with what followed it where the bars go on.
GeneMatch GeneMatchOf(int32_t id, const std::vector<market::Bar>& bars, size_t from, size_t n, double similarity) {
  GeneMatch m;
  m.id = id;
  m.start = bars[from].time;
  m.end = bars[from + n - 1].time;
  // Rounded before ranking, so matches equal to four decimals tie and keep the order they were
  // found in.
  m.similarity = std::round(similarity * 10000.0) / 10000.0;
  const size_t last = from + n - 1;
  const double base = bars[last].close;
  // The bar 20 places after the last must exist, even for the 3-day figures. Recent matches pass
  // just their n bars, so they leave here with zeros.
  if (base <= 0 || last + kGeneAfterBars >= bars.size()) return m;
  for (size_t k = 0; k < 4; ++k) {
    // The extremes cover each day up to the horizon, the change just its last close. With a base
    // of 10, a high of 11 and a low of 9.5 give 10 and -5 percent.
    double high = 0, low = HUGE_VAL;
    for (size_t i = last + 1; i <= last + static_cast<size_t>(kGeneAfterDays[k]); ++i) {
      high = std::max(high, static_cast<double>(bars[i].high));
      low = std::min(low, static_cast<double>(bars[i].low));
    }
    m.max_profit[k] = (high / base - 1.0) * 100.0;
    m.max_loss[k] = (low / base - 1.0) * 100.0;
    m.change[k] = (bars[last + static_cast<size_t>(kGeneAfterDays[k])].close / base - 1.0) * 100.0;
  }
  return m;
}

bool GeneOverlap(const GeneMatch& a, int32_t id, int32_t start, int32_t end) {
  // Both ends count, so stretches that share a single day overlap.
  return a.id == id && a.start <= end && start <= a.end;
}

// Keeps the likest matches, none overlapping one already kept of its security.
std::vector<GeneMatch> GeneLikest(std::vector<GeneMatch> candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const GeneMatch& a, const GeneMatch& b) { return a.similarity > b.similarity; });
  std::vector<GeneMatch> kept;
  for (const GeneMatch& c : candidates) {
    if (kept.size() == kGeneMaxMatches) break;
    // The list is sorted, so nothing after the first 0 can be a match.
    if (c.similarity <= 0) break;
    const bool clash = std::any_of(kept.begin(), kept.end(), [&c](const GeneMatch& k) { return GeneOverlap(k, c.id, c.start, c.end); });
    if (!clash) kept.push_back(c);
  }
  return kept;
}

std::vector<GeneMatch> GeneHistoryMatches(const market::Security& sample, const std::vector<double>& shape, int32_t sample_start,
                                  int32_t sample_end, int32_t from_day, int32_t to_day, const market::MarketModel& model) {
  std::vector<int32_t> searched{sample.id};
  if (sample.industry >= 0 && static_cast<size_t>(sample.industry) < model.blocks().size()) {
    for (int32_t member : model.blocks()[static_cast<size_t>(sample.industry)].members) {
      // The sample is already in the list, so stopping above 30 leaves room for it and 30 peers.
      if (searched.size() > kGeneHistoryPeers) break;
      if (member != sample.id && model.FindSecurity(member)) searched.push_back(member);
    }
  }
  const size_t n = shape.size();
  std::vector<GeneMatch> candidates;
  for (int32_t id : searched) {
    const std::vector<market::Bar>& bars = model.DailyHistory(id);
    if (bars.size() < n + kGeneAfterBars) continue;
    // Each stretch keeps its 20 bars after; a stretch of the sample's own bars is no match.
    std::vector<GeneMatch> own;
    for (size_t from = 0; from + n + kGeneAfterBars <= bars.size(); ++from) {
      const int32_t start = bars[from].time, end = bars[from + n - 1].time;
      // The whole stretch must lie within the asked days, not just a part of it.
      if (start < from_day || end > to_day) continue;
      if (id == sample.id && start <= sample_end && sample_start <= end) continue;
      const double similarity = GeneLikeness(shape, bars, from);
      if (similarity > 0) own.push_back(GeneMatchOf(id, bars, from, n, similarity));
    }
    // One stretch a security: the client keeps one match per security.
    const std::vector<GeneMatch> best = GeneLikest(std::move(own));
    if (!best.empty()) candidates.push_back(best.front());
  }
  // This pass ranks the securities' best stretches against each other and cuts the list to ten.
  return GeneLikest(std::move(candidates));
}

std::vector<GeneMatch> GeneRecentMatches(const market::Security& sample, const std::vector<double>& shape,
                                 const market::MarketModel& model) {
  const size_t n = shape.size();
  std::vector<GeneMatch> candidates;
  for (const market::Security& s : model.securities()) {
    if (s.id == sample.id) continue;
    const std::vector<market::Bar> bars = model.RecentDays(s.id, n);
    // GeneLikeness reads exactly n bars, so a security that gives fewer is left out. The sample's
    // own days play no part in this search.
    if (bars.size() != n) continue;
    const double similarity = GeneLikeness(shape, bars, 0);
    if (similarity > 0) candidates.push_back(GeneMatchOf(s.id, bars, 0, n, similarity));
  }
  return GeneLikest(std::move(candidates));
}

std::string GeneNumber(double value, const char* format = "%.2f") {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string GeneReplyOf(const std::vector<GeneMatch>& matches) {
  std::string summary;
  for (size_t k = 0; k < 4; ++k) {
    double profit = 0, change = 0, rose = 0;
    for (const GeneMatch& m : matches) {
      profit += m.max_profit[k];
      change += m.change[k];
      // An unchanged close is no success: 3 of 4 matches above 0 give a ratio of 75.00.
      if (m.change[k] > 0) rose += 1;
    }
    // Dividing by 1 when there are no matches avoids 0 / 0, which would print as nan and break the
    // JSON; the summary then reads 0.00 throughout.
    const double count = matches.empty() ? 1.0 : static_cast<double>(matches.size());
    const std::string day = std::to_string(kGeneAfterDays[k]);
    summary += std::string(summary.empty() ? "" : ",") + "\"maxProfitDay" + day + "\":" + GeneNumber(profit / count) +
               ",\"avgProfitDay" + day + "\":" + GeneNumber(change / count) + ",\"successedRatioDay" + day +
               "\":" + GeneNumber(rose / count * 100.0);
  }
  std::string list;
  for (const GeneMatch& m : matches) {
    list += std::string(list.empty() ? "" : ",") + "{\"stockId\":" + std::to_string(m.id) +
            ",\"startDate\":" + std::to_string(m.start) + ",\"endDate\":" + std::to_string(m.end) +
            ",\"similarity\":" + GeneNumber(m.similarity, "%.4f");
    for (size_t k = 0; k < 4; ++k) {
      const std::string day = std::to_string(kGeneAfterDays[k]);
      list += ",\"maxProfitDay" + day + "\":" + GeneNumber(m.max_profit[k]) + ",\"maxLossDay" + day + "\":" +
              GeneNumber(m.max_loss[k]) + ",\"chgBwdDay" + day + "\":" + GeneNumber(m.change[k]);
    }
    list += "}";
  }
  return "{\"status\":1,\"message\":\"OK\",\"data\":{\"summary\":{" + summary + "},\"dataList\":[" + list + "]}}";
}

}  // namespace

std::optional<std::string> GeneExtractReply(const std::string& key, const std::string& body,
                                            const market::MarketModel& model) {
  if (key != "IDR_URL_GET_GENE_EXTRACT") return std::nullopt;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // A body that is no JSON object is the one case answered with status 0. An unknown sample or one
  // of unfit length gets status 1 and no matches.
  if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject())
    return std::string("{\"status\":0,\"message\":\"bad request\"}");
  const market::Security* sample = model.FindSecurity(GeneBodyInt(root, "sampleId"));
  const int32_t start = GeneBodyInt(root, "sampleStart"), end = GeneBodyInt(root, "sampleEnd");
  if (!sample) return GeneReplyOf({});
  std::vector<double> shape;
  for (const market::Bar& bar : model.DailyBars(sample->id, market::kAfternoonClose)) {
    // Both days are included. A start after the end leaves the shape empty, and the length check
    // then gives the empty reply.
    if (bar.time >= start && bar.time <= end) shape.push_back(bar.close);
  }
  if (shape.size() < kGeneMinBars || shape.size() > kGeneMaxBars) return GeneReplyOf({});
  const int type = GeneBodyInt(root, "comparedType");
  if (type == kGeneRecent) return GeneReplyOf(GeneRecentMatches(*sample, shape, model));
  const bool custom = type == kGeneCustomRange;
  // Without a custom range, 0 and INT32_MAX leave the days unbounded.
  return GeneReplyOf(GeneHistoryMatches(*sample, shape, start, end, custom ? GeneBodyInt(root, "customStart") : 0,
                                custom ? GeneBodyInt(root, "customEnd") : INT32_MAX, model));
}

}  // namespace qrvl_testing::web
