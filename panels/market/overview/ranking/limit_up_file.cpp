/*
 * Turns a limit-up file into dated rows. ReadLimitUpFileAt checks the size on disk and loads the
 * bytes; ReadLimitUpFile checks the cap on what it was given, walks the lines and drops their
 * spaces; ReadRow splits one line and fills an item by its kind's layout. LimitUpMinFields sets
 * both how many fields ReadRow demands and where it stops splitting, so its counts, kMostFields
 * and the indexes in ReadRow have to change together.
 */
#include "panels/market/overview/ranking/limit_up_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "panels/market/overview/ranking/leading_decimal.h"
#include "src/logmgr/fw_log.h"

namespace market_overview {
namespace {

// The largest count LimitUpMinFields returns. It sizes ReadRow's array, whose loop is bounded only
// by that count, so a larger one there would write past the array.
constexpr size_t kMostFields = 13;
constexpr size_t kReservedLimitUpRows = 8192;
// Indexed by kind, so the order must match the layouts in ReadRow.
constexpr const wchar_t* kFileWords[kLimitUpKinds] = {L"up_lmt_moni_normal", L"up_lmt_moni_continue",
                                                      L"up_lmt_moni_break"};

// A view into the line being read, not a copy; it must not outlive that line's buffer.
struct LimitUpField {
  const char* begin = nullptr;
  const char* end = nullptr;
  int64_t Int() const { return LeadingDecimal(begin, end); }
  int32_t Int32() const { return LeadingDecimal32(begin, end); }
  double Scaled(double factor) const { return static_cast<double>(Int()) * factor; }
};

// One data line [p, end) without its spaces; false when it is not a row of the file.
bool ReadRow(int kind, const char* p, const char* const end, CeilingStockItem* item) {
  if (p == end) return false;
  const size_t needed = LimitUpMinFields(kind);
  LimitUpField f[kMostFields];
  size_t count = 0;
  for (;;) {
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
    const char* field_end = tab ? tab : end;
    // Two tabs in a row give an empty field that still counts, so later columns keep their
    // indexes; read as a number it gives 0.
    f[count++] = LimitUpField{p, field_end};
    if (!tab || count >= needed) break;  // fields past the kind's last are not read
    p = tab + 1;
  }
  if (count < needed) return false;
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(f[0].Int32());
  // Tested before the item is written, so a skipped line leaves it as it was.
  if (stock.code == "000000" || f[1].begin == f[1].end) return false;
  *item = CeilingStockItem();
  item->market = stock.market;
  item->code = stock.code;
  item->name.assign(f[1].begin, f[1].end);
  item->changePercent = f[2].Scaled(0.01);
  // A field of 123400 gives a price of 12.34.
  item->price = f[3].Scaled(0.0001);
  // Kind 2 has no board count or sealing fields, so its volume already stands at index 4 and those
  // members keep their initial values.
  if (kind == 2) {
    item->volume = f[4].Int();
    item->amount = f[5].Scaled(0.01);
    item->firstLimitTime = f[6].Int32();
    item->lastOpenTime = f[7].Int32();
    item->change = f[8].Scaled(0.0001);
    item->turnoverRate = f[9].Scaled(0.01);
    return true;
  }
  item->boardCount = f[4].Int32();
  item->sealVolume = f[5].Int();
  item->sealAmount = f[6].Scaled(0.01);
  item->volume = f[7].Int();
  item->amount = f[8].Scaled(0.01);
  if (kind == 0) {
    item->firstLimitTime = f[9].Int32();
    item->lastLimitTime = f[10].Int32();
    item->change = f[11].Scaled(0.0001);
    item->turnoverRate = f[12].Scaled(0.01);
  } else {
    // Without a first limit time, the fields from here on stand one index lower than in kind 0.
    item->lastLimitTime = f[9].Int32();
    item->change = f[10].Scaled(0.0001);
    item->turnoverRate = f[11].Scaled(0.01);
  }
  return true;
}

void LogRefused(uint64_t max_bytes, uint64_t size) {
  fw::log::LogError(L"[LimitUpFile] file larger than %d bytes, refused, size:%d", static_cast<int64_t>(max_bytes),
                    static_cast<int64_t>(size));
}

}  // namespace

const wchar_t* LimitUpFileWord(int kind) { return kind >= 0 && kind < kLimitUpKinds ? kFileWords[kind] : L""; }

int LimitUpKindOfPath(const std::wstring& path) {
  // "up_lmt_moni_normal" is no part of the other two words, nor they of each other.
  for (int kind = 0; kind < kLimitUpKinds; ++kind) {
    if (path.find(kFileWords[kind]) != std::wstring::npos) return kind;
  }
  return -1;
}

size_t LimitUpMinFields(int kind) {
  switch (kind) {
    case 0: return 13;
    case 1: return 12;
    // Kind 2, and also values outside the range, which ReadLimitUpFile turns away before ReadRow
    // asks.
    default: return 10;
  }
}

LimitUpFile ReadLimitUpFile(int kind, const char* data, size_t size, int32_t date, uint64_t max_bytes) {
  LimitUpFile file;
  if (size > max_bytes) {
    LogRefused(max_bytes, size);
    return file;
  }
  if (!data || kind < 0 || kind >= kLimitUpKinds) return file;
  const char* p = data;
  const char* const end = data + size;
  // Reserved for a real day's file at most: a file of empty lines must not reserve a row each.
  file.rows.reserve(std::min<size_t>(static_cast<size_t>(std::count(p, end, '\n')), kReservedLimitUpRows));
  std::string line;
  // One item serves all lines: ReadRow resets it before filling it, which also makes it usable
  // again after being moved into the rows.
  CeilingStockItem item;
  for (bool header = true; p < end; header = false) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* line_end = newline ? newline : end;
    // The line feed's carriage return is part of the line ending, not of the line.
    const char* text_end = line_end > p && line_end[-1] == '\r' ? line_end - 1 : line_end;
    bool read = false;
    if (header) {
      // A first line of just "\r\n" counts as empty too, and has_header stays false.
      if (text_end == p) return file;
      file.has_header = true;
    } else if (!std::memchr(p, ' ', static_cast<size_t>(text_end - p))) {
      read = ReadRow(kind, p, text_end, &item);
    } else {
      line.assign(p, text_end);
      // Spaces inside a name go as well: "AB C" becomes "ABC", and a name of spaces alone ends up
      // empty, so ReadRow skips its line.
      line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
      read = ReadRow(kind, line.data(), line.data() + line.size(), &item);
    }
    if (read) {
      item.tradeDate = date;
      file.rows.push_back(std::move(item));
    }
    // A last line without a line feed has been read by now.
    if (!newline) break;
    p = newline + 1;
  }
  return file;
}

LimitUpFile ReadLimitUpFileAt(int kind, const std::wstring& path, int32_t date, uint64_t max_bytes) {
  struct stat st {};
  if (::stat(WideToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return LimitUpFile();
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > max_bytes) {
    LogRefused(max_bytes, size);
    return LimitUpFile();
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) return LimitUpFile();
  return ReadLimitUpFile(kind, reinterpret_cast<const char*>(bytes.data()), bytes.size(), date, max_bytes);
}

}  // namespace market_overview
