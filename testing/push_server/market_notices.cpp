/*
 * Ranks the stocks of a market model by how far their afternoon close lies from the previous close
 * and turns the outermost ones into JSON push messages. MarketNoticeDocuments picks the stocks and
 * words the texts, Document wraps each text in the message envelope, and PushPayload is a separate
 * last step that the caller applies per document.
 */
#include "testing/push_server/market_notices.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/crypto/base64.h"

namespace qrvl_testing {

namespace {

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", fraction * 100.0);
  return text;
}

std::string Document(int serial, int32_t user_id, int alert_type, const std::string& title, const std::string& content) {
  std::string body = "{\"msgType\":\"1\",\"alertType\":" + std::to_string(alert_type) + ",\"userId\":" +
                     std::to_string(user_id) + ",\"clientChildTypeList\":[1,3],\"msgTitle\":\"" + title +
                     "\",\"alertContent\":\"" + content + "\",\"isSkip\":0}";
  return "{\"messageId\":\"sim-" + std::to_string(serial) + "\",\"sendType\":1,\"body\":" + body + "}";
}

}  // namespace

std::vector<std::string> MarketNoticeDocuments(const market::MarketModel& model, int32_t user_id) {
  const std::vector<market::Quote> quotes = model.StockQuotesAt(market::kAfternoonClose);
  std::vector<std::pair<double, size_t>> moves;
  for (size_t i = 0; i < quotes.size(); ++i) {
    // The index ties quote i to security i, so both lists must keep the same order. A zero
    // previous close would break the division below.
    if (quotes[i].pre_close == 0 || model.securities()[i].suspended) continue;
    moves.emplace_back((static_cast<double>(quotes[i].last) - quotes[i].pre_close) / quotes[i].pre_close, i);
  }
  // The biggest moves either way, alternating: the strongest riser, the strongest faller, ...
  std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  // Halving keeps the front and back picks apart: 3 movers give n = 1, 12 give 5, and a single one
  // gives no pair but still the executives' notice.
  const size_t n = std::min<size_t>(5, moves.size() / 2);
  for (size_t k = 0; k < n; ++k) {
    for (const auto& move : {moves[k], moves[moves.size() - 1 - k]}) {
      const market::Security& s = model.securities()[move.second];
      const std::string what = move.first >= 0 ? "涨幅" : "跌幅";
      // The word before it carries the sign, so the figure is absolute: -0.0512 reads 跌幅达到5.12%.
      out.push_back(Document(static_cast<int>(out.size()) + 1, user_id, 0, "自选股预警",
                             s.name + "(" + s.CodeText() + ")" + what + "达到" + Percent(std::abs(move.first))));
    }
  }
  // An executives' trade in the day's strongest riser.
  if (!moves.empty()) {
    const market::Security& s = model.securities()[moves.front().second];
    out.push_back(Document(static_cast<int>(out.size()) + 1, user_id, 5, "高管交易提醒",
                           s.name + "(" + s.CodeText() + ")高管增持"));
  }
  return out;
}

std::string PushPayload(const std::string& document) {
  std::string out;
  Base64Encode(reinterpret_cast<const uint8_t*>(document.data()), document.size(), &out);
  return out;
}

}  // namespace qrvl_testing
