/*
 * Holds the table of values that sets the decision stock-pool pages apart and looks up a row by
 * page type. The table is built on the first call to DecisionMembers, and later calls return the
 * same vector. FindDecisionMember scans that vector and returns a pointer into it. The page
 * constructors in decision_page.cpp dereference that pointer unchecked for types 17, 18, 22 and
 * 52, so those rows have to stay.
 */
#include "panels/market/overview/decision/decision_member.h"

#include "panels/market/overview/webpages/page_address.h"

namespace decision_pool {

namespace {
using namespace webpages;
// Only the hot-spot row adds the user id and the version code to its page address; the others send
// the token and product id.
constexpr uint8_t kFull = kToken | kUserId | kProductId | kVersionCode;
constexpr uint8_t kTokenProduct = kToken | kProductId;
#define QRVL_JUECE_DIR L"panel_layout/market_hushenpanel/market_hushen_juece_panel/"
}  // namespace

const std::vector<DecisionMember>& DecisionMembers() {
  // Values are matched to the fields of DecisionMember by position, so a field added in the middle
  // of the struct needs a value at the same place in each row. The row labels must name every
  // label FillStockItem writes for that kind, because it checks just the names listed here before
  // using them.
  static const std::vector<DecisionMember> members = {
      {17, PoolKind::kHotSpot, "MarketJueceJrfkPanel", L"market_hs_hq_agrd_container",
       QRVL_JUECE_DIR L"market_hushen_hangqing_jrfk_panel.xml",
       L"MarketJueceJrfkPanel::Create创建“今日风口”窗格失败！！！", "[MarketJueceJrfkPanel]", L"jrfkweb",
       {cefrel::JSONCMD_TYPE_USERINFO, cefrel::JSONCMD_TYPE_OPENSTOCK}, L"IDR_URL_JRFK", kFull,
       "\xE9\xA3\x8E\xE5\x8F\xA3", L"blockswitch", L"IDR_URL_GET_JC_JRFK_SEARCH_RESULT", L"jrfk_tab", L"stock_tab",
       false, QRVL_JUECE_DIR L"jcJrfkStockListItem.xml", {L"num", L"code", L"name", L"fkConcept", L"date"}, 10,
       false, false, false, "0009", "10019"},
      {52, PoolKind::kColumn, "MarketJueceCbjjPanel", L"market_hs_hq_zjxg_container",
       QRVL_JUECE_DIR L"market_hushen_hangqing_cbjj_panel.xml",
       L"MarketJueceCbjjPanel::Create创建“财报掘金”窗格失败！！！", "[MarketHushenHangqingCBJJPanel]", L"cbjj_web",
       {cefrel::JSONCMD_TYPE_USERINFO}, L"IDR_URL_CBJJ", kTokenProduct,
       "\xE8\xB4\xA2\xE6\x8A\xA5\xE6\x8E\x98\xE9\x87\x91", L"cbjjColumnSwitch", L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT",
       nullptr, L"cbjj_tab", true, QRVL_JUECE_DIR L"jueceStockListItem.xml",
       {L"num", L"code", L"name", L"subjectName", L"subjectNature", L"date"}, 10, false, true, true, "0009", "10025"},
      {18, PoolKind::kColumn, "MarketJueceGsxtPanel", L"market_hs_hq_gsxt_container",
       QRVL_JUECE_DIR L"market_hushen_hangqing_gsxt_panel.xml",
       L"MarketJueceGsxtPanel::Create创建“Graspel形态”窗格失败！！！", "[MarketJueceGsxtPanel]", L"gsxt_web",
       {cefrel::JSONCMD_TYPE_USERINFO}, L"IDR_URL_GSXT", kTokenProduct,
       "Graspel\xE5\xBD\xA2\xE6\x80\x81", L"gsxtColumnSwitch", L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT", nullptr,
       L"gsxt_tab", true, QRVL_JUECE_DIR L"jueceStockListItem.xml",
       {L"num", L"code", L"name", L"subjectName", L"subjectNature", L"date"}, 10, false, true, true, "0009", "00016"},
      {22, PoolKind::kValue, "MarketJueceJzclPanel", L"market_hs_hq_jzcl_container",
       QRVL_JUECE_DIR L"market_hushen_hangqing_jzcl_panel.xml",
       L"MarketJueceJzclPanel::Create创建“价值策略”窗格失败！！！", "[MarketJueceJzclPanel]", L"jzcl_web",
       {cefrel::JSONCMD_TYPE_USERINFO}, L"IDR_URL_JZCL", kTokenProduct,
       "\xE4\xBB\xB7\xE5\x80\xBC\xE7\xAD\x96\xE7\x95\xA5", L"jzclColumnSwitch", L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT",
       nullptr, L"jzcl_tab", true, QRVL_JUECE_DIR L"jcJzcljStockListItem.xml",
       {L"num", L"code", L"name", L"subjectNature", L"date"}, 5, true, true, true, "0009", "10026"},
  };
  return members;
}

// The pointer stays valid for the life of the table, which is never changed after it is built. An
// unlisted type gives null.
const DecisionMember* FindDecisionMember(uint16_t type) {
  for (const DecisionMember& member : DecisionMembers()) {
    if (member.type == type) return &member;
  }
  return nullptr;
}

}  // namespace decision_pool
