#include "panels/market/overview/ranking/fund_ranking_file.h"

#include <algorithm>
#include <cstring>

#include "data_center/security_id.h"
#include "panels/market/overview/ranking/leading_decimal.h"
#include "src/logmgr/fw_log.h"

namespace market_overview {
namespace {

constexpr size_t kFields = 6;
constexpr size_t kReservedRows = 16384;

struct Field {
  const char* begin;
  const char* end;
};

// One data line [p, end) without its spaces; false when it is not a row of the file.
bool ReadRow(const char* p, const char* const end, FundRankItem* item) {
  if (p == end) return false;
  Field fields[kFields];
  size_t count = 0;
  for (;;) {
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    const char* field_end = comma ? comma : end;
    if (count < kFields) fields[count] = Field{p, field_end};
    ++count;
    if (!comma || count >= kFields) break;  // fields past the sixth are not read
    p = comma + 1;
  }
  if (count < kFields) return false;
  const int kind = FundRankDayKind(LeadingDecimal(fields[2].begin, fields[2].end));
  if (kind < 0) return false;
  const data_center::structs::StkInfo stock =
      data_center::SecurityIDToStock(LeadingDecimal32(fields[3].begin, fields[3].end));
  item->market = stock.market;
  item->code = stock.code;
  item->name.clear();
  item->rank = LeadingDecimal32(fields[1].begin, fields[1].end);
  item->netBuy = static_cast<double>(LeadingDecimal(fields[4].begin, fields[4].end)) * 0.01;
  item->ratio = static_cast<double>(LeadingDecimal(fields[5].begin, fields[5].end)) * 0.01;
  item->dayType = kind;
  return true;
}

}  // namespace

int FundRankDayKind(int64_t period_days) {
  switch (period_days) {
    case 1: return 0;
    case 3: return 2;
    case 5: return 3;
    default: return -1;
  }
}

FundRankLists ReadFundRankingFile(const char* data, size_t size, uint64_t max_bytes) {
  FundRankLists lists;
  if (size > max_bytes) {
    fw::log::LogError(L"[FundRankingFile] file larger than %d bytes, refused, size:%d",
                      static_cast<int64_t>(max_bytes), static_cast<int64_t>(size));
    return lists;
  }
  lists[0];
  lists[2];
  lists[3];
  if (!data) return lists;
  const char* p = data;
  const char* const end = data + size;
  // All rows first, then one sort of their keys: moving whole rows while sorting cost more
  // than reading them.
  std::vector<FundRankItem> rows;
  // Reserved for a real day's file at most: a file of empty lines must not reserve a row each.
  rows.reserve(std::min<size_t>(static_cast<size_t>(std::count(p, end, '\n')) + 1, kReservedRows));
  std::string line;
  FundRankItem item;
  for (bool header = true; p < end; header = false) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* line_end = newline ? newline : end;
    // The line feed's carriage return is part of the line ending, not of the line.
    const char* text_end = line_end > p && line_end[-1] == '\r' ? line_end - 1 : line_end;
    if (header) {
      if (text_end == p) return lists;
    } else if (!std::memchr(p, ' ', static_cast<size_t>(text_end - p))) {
      if (ReadRow(p, text_end, &item)) rows.push_back(item);
    } else {
      line.clear();
      for (const char* c = p; c < text_end;) {
        const char* space = static_cast<const char*>(std::memchr(c, ' ', static_cast<size_t>(text_end - c)));
        const char* stop = space ? space : text_end;
        line.append(c, static_cast<size_t>(stop - c));
        c = space ? space + 1 : text_end;
      }
      if (ReadRow(line.data(), line.data() + line.size(), &item)) rows.push_back(item);
    }
    if (!newline) break;
    p = newline + 1;
  }
  struct Key {
    int kind;
    int32_t rank;
    uint32_t index;  // keeps equal ranks in the file's order
    bool operator<(const Key& o) const {
      if (kind != o.kind) return kind < o.kind;
      if (rank != o.rank) return rank < o.rank;
      return index < o.index;
    }
  };
  std::vector<Key> keys;
  keys.reserve(rows.size());
  std::map<int, size_t> per_kind;
  for (uint32_t i = 0; i < rows.size(); ++i) {
    keys.push_back(Key{rows[i].dayType, rows[i].rank, i});
    ++per_kind[rows[i].dayType];
  }
  std::sort(keys.begin(), keys.end());
  for (const auto& kind : per_kind) lists[kind.first].reserve(kind.second);
  for (const Key& key : keys) lists[key.kind].push_back(std::move(rows[key.index]));
  return lists;
}

}  // namespace market_overview
