/*
 * Keeps a constant row table and a changeable title map, both keyed by page type.
 * FillSubPageTitles is the link between them: it copies the rows it is given into the map, and
 * until it has run both getters answer false. The map is shared by the whole process, so a later
 * fill shows in every reader.
 */
#include "app/windows/secondary/sub_page_types.h"

#include <unordered_map>

#include "platform/respack/string_bundle.h"

namespace {

struct SubPageTitle {
  std::wstring text;
  bool navigate = false;
};

std::unordered_map<uint16_t, SubPageTitle>& SubTitles() {
  // Made on the first call, so it does not depend on the order in which static objects of
  // different files are set up. It starts empty.
  static std::unordered_map<uint16_t, SubPageTitle> titles = [] {
    std::unordered_map<uint16_t, SubPageTitle> map(8);
    map.max_load_factor(1.0f);
    return map;
  }();
  return titles;
}

// The creator is looked up once, while the table is being built, and the row keeps that result.
PageTypeRow SubRow(uint16_t type, const char* pageClass, const wchar_t* titleKey, uint8_t wiring = kWireNone) {
  return PageTypeRow{type, pageClass, titleKey, wiring, PageCreatorOfClass(pageClass)};
}

}  // namespace

const std::vector<PageTypeRow>& SubPageTypeTable() {
  // The watch-list of a secondary window is the watch-list board itself, not the main window's
  // watch-list container; type 42 is titled as stock picking here.
  static const std::vector<PageTypeRow> table = {
      SubRow(2, "MarketMinePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_MINE"),
      SubRow(3, "MarketHushenPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HUSHEN"),
      SubRow(4, "MarketHuangjinPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"),
      SubRow(5, "MarketGangguPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GANGGU"),
      SubRow(6, "MarketMeiguPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_MEIGU"),
      SubRow(7, "MarketJijinPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JIJIN"),
      SubRow(8, "MarketQihuoPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_QIHUO"),
      SubRow(9, "MarketWaihuiPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_WAIHUI"),
      SubRow(10, "MarketZhishuPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZHISHU"),
      SubRow(14, "MarketGlobalPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GLOBAL"),
      SubRow(41, "MarketZiXunPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUN", kWireJs),
      SubRow(42, "MarketZongHeKanPanPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_XUANGU"),
      SubRow(43, "MarketZhiBoPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_LIVE", kWireJs),
      SubRow(44, "MarketMsgCenterPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZSTG", kWireJs),
  };
  return table;
}

void FillSubPageTitles(const std::vector<PageTypeRow>& table) {
  // Assigning through operator[] adds a missing type and overwrites a known one, so filling again
  // replaces the texts. Types in the map but not in |table| stay.
  for (const PageTypeRow& row : table) SubTitles()[row.type] = SubPageTitle{StringBundle::GetText(row.titleKey), false};
}

bool GetSubPageTitle(uint16_t type, std::wstring& title) {
  // On false |title| is left as it was.
  auto it = SubTitles().find(type);
  if (it == SubTitles().end()) return false;
  title = it->second.text;
  return true;
}

bool GetSubPageNavFlag(uint16_t type) {
  auto it = SubTitles().find(type);
  return it != SubTitles().end() && it->second.navigate;
}
