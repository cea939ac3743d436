/*
 * Ties page types to page classes, titles and creators, and picks the real page as late as
 * possible. The table is built once, on first use; its creators ask the page kit for the type only
 * when a page is made, and fall back to a placeholder. PageCreatorOfClass serves callers that know
 * just a class name, trying the table before the kit's class registry. Titles live apart in one
 * process-wide map, so FillPageTitles has to run before GetPageTitle can find anything.
 */
#include "app/shell/page_controller/page_type_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "panels/market/kit/page_registry.h"
#include "platform/respack/string_bundle.h"

namespace {

struct PageTitle {
  std::wstring text;
  bool flag = false;
};

// Created on first use and shared by every caller in the process. The 8 is an initial bucket
// count, not a limit; the map grows as titles are added.
std::unordered_map<uint16_t, PageTitle>& Titles() {
  static std::unordered_map<uint16_t, PageTitle> titles(8);
  return titles;
}

// A built page registers itself with the page kit; the rest are placeholders. Asked when the
// page is made, so a registration counts for every controller, however early it copied the table.
std::unique_ptr<IMarketPage> RegisteredOrPlaceholder(const PageCreateContext& context) {
  // The lookup goes by type, not by class, so two types that share a page class can still have
  // different registered creators. The context must therefore carry the right type.
  if (MarketPageCreator built = page_kit::RegisteredPageCreator(context.type)) return built(context);
  return MakePlaceholderPage(context);
}

// Gives the row the late-binding creator, so a row made here never has a null one. A type without
// a page has to be written out as a PageTypeRow, as type 11 is.
PageTypeRow Row(uint16_t type, const char* pageClass, const wchar_t* titleKey, uint8_t wiring = kWireNone) {
  return PageTypeRow{type, pageClass, titleKey, wiring, RegisteredOrPlaceholder};
}

std::vector<PageTypeRow> BuildTable() {
  // The wiring values are bits and can be combined: typed | js is 1 | 2 = 3, which asks for both
  // steps. The typed rows are those whose class serves several types, such as MarketCeluePanel,
  // where the page needs its type to know which one it is. Type 1 is the exception: it shares
  // HomePagePanel with types 85 to 90 but is not told its type. Class names and title keys are
  // kept as bare pointers, so a new row must use string literals or other text that lasts as long
  // as the program.
  const uint8_t js = kWireJs;
  const uint8_t typed = kWireType;
  std::vector<PageTypeRow> t = {
      Row(1, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE", js),
      Row(2, "MarketOptionalStockPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_MINE", js),
      Row(3, "MarketHushenPanel", L""),
      Row(4, "MarketHuangjinPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"),
      Row(5, "MarketGangguPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GANGGU"),
      Row(6, "MarketMeiguPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_MEIGU"),
      Row(7, "MarketJijinPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JIJIN"),
      Row(8, "MarketQihuoPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_QIHUO"),
      Row(9, "MarketWaihuiPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_WAIHUI"),
      Row(10, "MarketZhishuPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZHISHU"),
      PageTypeRow{11, "", L"IDR_TEXT_BIZ_MARKET_ITEM_ZJPM", kWireNone, nullptr},
      Row(12, "MarketHushenHangqingZJPHPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZJPH"),
      Row(13, "MarketHushenHangqingZLZZPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZLZZ"),
      Row(14, "MarketGlobalPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GLOBAL"),
      Row(15, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_DSCP", typed),
      Row(16, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_RDTX", typed),
      Row(17, "MarketJueceJrfkPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JRFK"),
      Row(18, "MarketJueceGsxtPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GSXT"),
      Row(19, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JGDY", typed),
      Row(20, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JHQF", typed),
      Row(21, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_RMYX", typed),
      Row(22, "MarketJueceJzclPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JZCL"),
      Row(23, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZZDS", typed),
      Row(24, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZTCL", typed),
      Row(25, "MarketJueceJcfjPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JCFJ"),
      Row(26, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ZTBG", typed),
      Row(27, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JFZB", typed),
      Row(28, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_QVJT", typed | js),
      Row(29, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_QVXY", typed),
      Row(30, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JFNC", typed),
      Row(31, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_RDGPC", typed),
      Row(32, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JZBT", typed),
      Row(33, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZBG", typed),
      Row(34, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZZB", typed),
      Row(35, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZZJT", typed),
      Row(36, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_RDBP", typed),
      Row(37, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_BDYX", typed),
      Row(39, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_RMZX", typed),
      Row(40, "MarketHushenHangqingRMBKPanel", L""),
      Row(41, "MarketZiXunPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZIXUN", js),
      Row(42, "MarketZongHeKanPanPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_QUANJINGKANPAN"),
      Row(43, "MarketZhiBoPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_LIVE", js),
      Row(44, "MarketMsgCenterPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_ITEM_ZSTG", js),
      Row(45, "MarketStockWatchingPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_WATCHING"),
      Row(46, "MarketHushenHangqingZJXGPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZJXG"),
      Row(47, "MarketHushenHangqingHSGTPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_HSGT"),
      Row(48, "MarketRongZiRongQuanPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_RZRQ"),
      Row(49, "MarketGuQuanZhiYaPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_GQZY"),
      Row(50, "MarketLongHuBangPanel", L"IDR_TEXT_LHYZ_TITLE"),
      Row(51, "MarketJueceJgwjPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_JGWJ"),
      Row(52, "MarketJueceCbjjPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_CBJJ"),
      Row(53, "MarketTrendAnalysisPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_DSFX", js),
      Row(54, "MarketHuShenToolBlockHeatMapPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_HEAT"),
      Row(55, "MarketHuShenToolBlockZhishuPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_ZHISHU"),
      Row(56, "MarketHushenToolBlockTrendPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_TREND"),
      Row(57, "MarketHuShenToolBlockMoneyFlowPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_BLOCK_FUND"),
      Row(58, "MarketHuShenToolBlockSentimentPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_SENTIMENT", js),
      Row(59, "MarketHuShenToolGsStrategyPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_GSSTRATEGY"),
      Row(60, "MarketHuShenShareholdersMonitoringPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOLDER", js),
      Row(61, "MarketHuShenToolStockRadarPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_STOCK_RADAR"),
      Row(62, "MarketHuShenToolHandicapKillPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_PKYY"),
      Row(63, "MarketHuShenToolGenePlatformPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_JYPT"),
      Row(64, "MarketHuShenToolGeneResultPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_JYJG"),
      Row(65, "MarketPrivateEquityDebatePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_SM_HERO"),
      Row(66, "MarketPublicOfferingPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_PUBLIC_OFFERINGS_MAP"),
      Row(67, "MarketPublicTestPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_PUBLIC_TEST_PAGE", js),
      Row(68, "MarketHushenToolSmMapPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_SM_MAP"),
      Row(69, "MarketHushenToolExecsPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_EXEC"),
      Row(70, "MarketHuShenToolStockPickFormPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_FORM_SELECT"),
      Row(71, "MarketHuShenToolStockPickFormMultiSignalPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_MULTI_SIGNAL"),
      Row(72, "MarketHuShenToolStockPickIndicatorPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_INDEX_SELECT"),
      Row(73, "MarketHuShenToolStockPickZhanfaPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_METHOD_SELECT"),
      Row(74, "MarketHuShenStockPickVisualPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_VISUAL_SELECT"),
      Row(75, "MarketHuShenToolDynamicSelectStockPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_RMAI"),
      Row(76, "MarketHushenToolPioneerPlatformPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_LTCL"),
      Row(77, "MarketHushenToolFlowersPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_THREE_STAR"),
      Row(78, "MarketHuShenToolKaWeiPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_QKT"),
      Row(79, "MarketHuShenToolStaffStockPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_STAFF_STOCK"),
      Row(80, "MarketHushenToolForeignPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_FOREIGN_HERO"),
      Row(81, "MarketMonitorCeilingPanel", L"IDR_TEXT_BIZ_MAIN_MARKET_CEILING"),
      Row(82, "MarketCeluePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_DZJY", typed),
      Row(83, "MarketHushenHangqingZJPMPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_ZLGJ"),
      Row(84, "MarketHuShenToolTHMRPanel", L"IDR_TEXT_BIZ_MARKET_ITEM_THMR", js),
      Row(85, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED1", typed | js),
      Row(86, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED2", typed | js),
      Row(87, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED3", typed | js),
      Row(88, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED4", typed | js),
      Row(89, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED5", typed | js),
      Row(90, "HomePagePanel", L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE_ED6", typed | js),
      Row(91, "MarketHuShenToolSeasonalPanel", L"IDR_TEXT_JJFX_TITLE"),
  };
  return t;
}

}  // namespace

// The static is initialised on the first call, and the reference stays valid afterwards. A caller
// that wants other creators has to copy the vector and change the copy.
const std::vector<PageTypeRow>& PageTypeTable() {
  static const std::vector<PageTypeRow> table = BuildTable();
  return table;
}

MarketPageCreator PageCreatorOfClass(const char* pageClass) {
  // Copied into a string because the returned creator may run long after the caller's buffer is
  // gone. A null class becomes an empty name.
  const std::string wanted = pageClass ? pageClass : "";
  for (const PageTypeRow& row : PageTypeTable()) {
    // The creator test also keeps an empty name from matching type 11, whose class is empty and
    // whose creator is null. The first match wins, so "MarketCeluePanel" yields the creator of row
    // 15. That is enough, since rows with a creator all hold the same function, which decides by
    // the context's type.
    if (row.creator && wanted == row.pageClass) return row.creator;
  }
  // A class only another window's table names: the kit's class registry, asked when the page
  // is made, so a registration after the table was built still counts.
  return [wanted](const PageCreateContext& context) {
    // The class is looked up afresh on each call, so one creator can give a placeholder now and
    // the built page once the class has registered.
    if (MarketPageCreator built = page_kit::RegisteredClassCreator(wanted)) return built(context);
    return MakePlaceholderPage(context);
  };
}

// Searches in sequence, so the caller's table need not be sorted. The pointer refers into that
// table and is good only while the vector lives and is not reallocated; do not pass a temporary.
const PageTypeRow* FindPageTypeRow(const std::vector<PageTypeRow>& table, uint16_t type) {
  auto it = std::find_if(table.begin(), table.end(), [type](const PageTypeRow& row) { return row.type == type; });
  return it == table.end() ? nullptr : &*it;
}

void FillPageTitles(const std::vector<PageTypeRow>& table) {
  for (const PageTypeRow& row : table) {
    // An empty key still gets an entry, with empty text. For types 3 and 40 GetPageTitle thus
    // returns true with an empty title, while type 38, which has no row, returns false. Filling
    // again overwrites the types in the given table and leaves other entries as they were.
    Titles()[row.type] = PageTitle{*row.titleKey ? StringBundle::GetText(row.titleKey) : std::wstring(), false};
  }
}

// On false the caller's title is left unchanged, so check the result before using it.
bool GetPageTitle(uint16_t type, std::wstring& title) {
  auto it = Titles().find(type);
  if (it == Titles().end()) return false;
  title = it->second.text;
  return true;
}
