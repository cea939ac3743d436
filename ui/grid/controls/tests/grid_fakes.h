// Recording fakes of what the grids ask of higher layers: the watch-list, the detail paging and
// the page-tag handler of a window. Each appends one line per call to `calls`.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/page_tag_handler.h"
#include "shell/tests/null_page_tag_handler.h"
#include "ui/grid/controls/grid_services.h"
#include "win32/format.h"

namespace grid_ui_test {

// Gives recorded lines plain ASCII: a wide character of 0x80 or above becomes one '?', so
// L"600000" stays 600000, while two different non-ASCII codes of equal length read the same in
// `calls`.
inline std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Answers come from fields the test fills in beforehand, and no call alters them: after an
// AddToZxg, IsInZxg still answers from `held` as the test left it.
class FakeWatchList : public IGridWatchList {
 public:
  std::vector<std::string> calls;
  // Keyed by market and code without the plate, so IsInZxg gives the same answer whatever plate id
  // is asked; the id shows up in the recorded line alone.
  std::set<std::pair<short, std::wstring>> held;  // in some plate
  std::vector<ZxgPlateInfo> plates;
  int add_result = 0, delete_result = 0, batch_add_result = 0, batch_delete_result = 0;

  bool IsInZxg(short market, const std::wstring& code, int plate_id) override {
    calls.push_back("IsInZxg(" + std::to_string(market) + "," + Narrow(code) + "," + std::to_string(plate_id) + ")");
    return held.count({market, code}) > 0;
  }
  int AddToZxg(short market, const std::wstring& code, int plate_id) override {
    calls.push_back("AddToZxg(" + std::to_string(market) + "," + Narrow(code) + "," + std::to_string(plate_id) + ")");
    return add_result;
  }
  int DelFromZxg(short market, const std::wstring& code, int plate_id) override {
    calls.push_back("DelFromZxg(" + std::to_string(market) + "," + Narrow(code) + "," + std::to_string(plate_id) + ")");
    return delete_result;
  }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) override {
    // A batch is one line however many items it has, so a test can tell one batch call from
    // several single ones.
    calls.push_back("AddToZxgBatchEx(" + Codes(items) + "," + std::to_string(plate_id) + ")");
    return batch_add_result;
  }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override {
    calls.push_back("DelFromZxgBatchEx(" + Codes(items) + ")");
    return batch_delete_result;
  }
  std::vector<ZxgPlateInfo> GetPlateList() override {
    calls.push_back("GetPlateList()");
    return plates;
  }
  // The calls that change the watch-list.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // rfind from position 0 can match at the start of the line alone, which makes it a prefix
      // test. Queries are left out by name, so a newly faked query has to be named here or it
      // counts as a change.
      if (c.rfind("IsInZxg", 0) != 0 && c.rfind("GetPlateList", 0) != 0) out.push_back(c);
    }
    return out;
  }

 private:
  // Joins the items as market:code with one blank between them: market 1 with 600000 and market 0
  // with 000001 give [1:600000 0:000001], and an empty batch gives [].
  static std::string Codes(const std::vector<ZxgStockItem>& items) {
    std::string out = "[";
    // The opening bracket already makes the size 1, so a size above 1 means an item stands before
    // this one.
    for (const ZxgStockItem& i : items) out += (out.size() > 1 ? " " : "") + std::to_string(i.market) + ":" + i.code;
    return out + "]";
  }
};

// Finds the security in the list like the detail pages do and answers enter id 77.
class FakePaging : public IGridDetailPaging {
 public:
  std::vector<std::string> calls;
  int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) override {
    calls.push_back("GetStockIndexInList(" + std::to_string(market) + "," + code + "," + std::to_string(list.size()) + ")");
    // The two failures differ: an empty code or list answers -1, while a code missing from a
    // filled list answers the list's size, one past its last index.
    if (code.empty() || list.empty()) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
      // The cast turns a market of -1 into 65535 before the comparison.
      if (list[i].market == static_cast<uint16_t>(market) && Narrow(list[i].code) == code) return static_cast<int>(i);
    }
    return static_cast<int>(list.size());
  }
  int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey key,
                                             global::IPageTagHandler&) override {
    // Indexed by the numeric value of DetailKey, so the enumerators have to run from 0 to 3 in
    // this order; an added key needs its name here too.
    static const char* const kKeys[] = {"none", "F1", "F10", "F5"};
    calls.push_back("Create(" + std::to_string(start) + "," + std::to_string(list.size()) + "," +
                    kKeys[static_cast<int>(key)] + ")");
    return 77;
  }
};

// Arguments left unnamed, the second string and the configs, are not recorded, so a test on
// `calls` says nothing about them.
class FakePageHandler : public shell_test::NullPageTagHandler {
 public:
  std::vector<std::string> calls;
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t id, int reserved,
                       uint16_t option, global::ZBConfigs) override {
    calls.push_back(platform::FormatA("ShowSingleStock(%d,%s,%d,%d,%d)", setcode, Narrow(code), id, reserved, option));
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring&, int32_t id, int r1, int r2,
                      global::ZBConfigs) override {
    calls.push_back(platform::FormatA("ShowBlockStock(%s,%d,%d,%d)", Narrow(code), id, r1, r2));
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t id, int r1, int r2,
                      global::ZBConfigs) override {
    calls.push_back(platform::FormatA("ShowIndexStock(%d,%s,%d,%d,%d)", setcode, Narrow(code), id, r1, r2));
  }
  void OpenStockByCategory(int32_t setcode, const std::wstring& code, const std::wstring&, int32_t id) override {
    // Recorded as ShowStockF10, not under the method's own name; expectations have to use that
    // word. OpenStockIfSingle likewise records ShowStockF1.
    calls.push_back(platform::FormatA("ShowStockF10(%d,%s,%d)", setcode, Narrow(code), id));
  }
  void OpenStockIfSingle(int32_t setcode, const std::wstring& code, const std::wstring&, int32_t id) override {
    calls.push_back(platform::FormatA("ShowStockF1(%d,%s,%d)", setcode, Narrow(code), id));
  }
  // The rest is not used by the grids: the null handler's.
};

}  // namespace grid_ui_test
