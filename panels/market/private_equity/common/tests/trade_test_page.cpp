/*
 * Assembles a page's markup from string pieces, hosts one trade area in it and feeds that area
 * from two web requests. The constructor joins the pieces and gives each receiver a handler that
 * counts a reply and passes it to the area. OnCreated binds the area to the built controls, ties
 * the four options to the trade pages, and only then calls Reload. Reload puts the area in its
 * loading state, sends both requests and registers their ids with the receivers.
 */
#include "panels/market/private_equity/common/tests/trade_test_page.h"

#include "panels/market/common/sort_header_item.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_kinds.h"

namespace trade_area_test {

namespace {

struct Header {
  const wchar_t* name;
  const wchar_t* text;
  int width;
};

// The order here is the column order in all the trade lists, since they share one header. The
// widths add up to 1206.
const Header kTradeHeaders[] = {
    {L"num_header", L"序号", 30},
    {L"operate_header", L"操作", 72},
    {L"h_code", L"代码", 52},
    {L"h_name", L"名称", 66},
    {L"sm_name_header", L"产品名称", 250},
    {L"h_orient", L"方向", 38},
    {L"h_change", L"变动数量", 66},
    {L"h_hold", L"持股数量", 66},
    {L"h_period", L"持股期", 38},
    {L"h_cost", L"持仓成本", 70},
    {L"h_position", L"当前市值", 70},
    {L"h_pay_back", L"浮动盈亏", 60},
    {L"h_price", L"最新价", 56},
    {L"h_zdf", L"涨跌幅", 56},
    {L"h_start", L"首次进入", 72},
    {L"h_end", L"退出日期", 72},
    {L"h_report", L"报告期", 72},
};

// |extra| goes into the tag as it stands, so it must be whole attributes such as checkable="true".
// Nothing is escaped, so names and texts must not hold quotes or angle brackets.
std::wstring HeaderItem(const Header& h, const wchar_t* extra = L"") {
  return std::wstring(L"<SortHeaderItem name=\"") + h.name + L"\" text=\"" + h.text + L"\" width=\"" +
         std::to_wstring(h.width) + L"\" textcolor=\"#FF9AA3AE\" " + extra +
         L"/>";
}

// The child order is a contract with the trade area, which picks pages by index: content 0,
// loading 1, empty 2, failed 3. Moving a child here makes the area show the wrong state.
std::wstring StatusPages(const std::wstring& content) {
  return L"<TabLayout>" + content +
         L"<Label text=\"加载中...\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"<Label text=\"暂无数据\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"<VerticalLayout><Label text=\"加载失败\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"<Button name=\"retry_load_sub\" text=\"重试\" width=\"60\" height=\"24\"/></VerticalLayout>"
         L"</TabLayout>";
}

// Leaves two layouts open, the page's root and "trade_area"; the constructor's string closes both.
// A group name makes its options exclusive, so the four trade options share one group and the
// personal option has another.
const wchar_t kPageTop[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<HorizontalLayout height=\"30\">"
    L"<Label name=\"trade_title\" width=\"300\" textpadding=\"8,0,0,0\" textcolor=\"#FFE0E0E0\"/>"
    L"<Option name=\"op_personal_smlj\" text=\"个人私募\" width=\"80\" group=\"group_sm_smlj_type\" textcolor=\"#FF9AA3AE\"/>"
    L"<Option name=\"op_all_trades\" text=\"全部作战记录\" width=\"120\" group=\"group_smlj_trade\" selected=\"true\" textcolor=\"#FFE0E0E0\"/>"
    L"<Option name=\"op_add_trades\" text=\"新进增持\" width=\"110\" group=\"group_smlj_trade\" textcolor=\"#FFE0E0E0\"/>"
    L"<Option name=\"op_stay_trades\" text=\"持股不动\" width=\"110\" group=\"group_smlj_trade\" textcolor=\"#FFE0E0E0\"/>"
    L"<Option name=\"op_dec_trades\" text=\"减仓退出\" width=\"110\" group=\"group_smlj_trade\" textcolor=\"#FFE0E0E0\"/>"
    L"</HorizontalLayout>"
    L"<VerticalLayout name=\"trade_area\">";

// The header items are registered as the program's start registers them, before the layout.
const PageCreateContext& WithHeaderItems(const PageCreateContext& context) {
  // Runs while the base class's argument is evaluated, so the SortHeaderItem tag is known before
  // the base can build the markup that uses it.
  RegisterSortHeaderItem();
  return context;
}

}  // namespace

std::wstring TradeTabsMarkup() {
  std::wstring header = L"<ListHeader height=\"28\" bkcolor=\"#FF20242C\">";
  for (const Header& h : kTradeHeaders) header += HeaderItem(h);
  header += L"</ListHeader>";
  std::wstring tabs = L"<TabLayout name=\"tab_sm_trade\">";
  // The page index is the trade type, which both the area and the options rely on.
  for (int type = 0; type < private_equity::kTradeTypeCount; ++type) {
    tabs += StatusPages(L"<List itemselectedbkcolor=\"#FF2A3140\" itemhotbkcolor=\"#FF1E232C\">" + header + L"</List>");
  }
  return tabs + L"</TabLayout>";
}

// Follows the same four-page order as the trade tabs. The column order matters too:
// "h_joint_follow" is column 2, the index at which the area reads a row's follow value.
std::wstring JointTabMarkup() {
  std::wstring header = L"<ListHeader height=\"28\" bkcolor=\"#FF20242C\">";
  header += HeaderItem({L"num_header", L"序号", 40});
  header += HeaderItem({L"h_joint_name", L"联合作战私募", 220});
  header += HeaderItem({L"h_joint_follow", L"已关注", 70});
  header += HeaderItem({L"h_joint_count", L"共同持股", 90}, L"checkable=\"true\"");
  header += HeaderItem({L"operate_header", L"操作", 90});
  header += L"</ListHeader>";
  return L"<VerticalLayout><HorizontalLayout height=\"26\">"
         L"<Label text=\"联合作战记录\" width=\"120\" textcolor=\"#FFE0E0E0\" textpadding=\"8,0,0,0\"/>"
         L"<Option name=\"op_wdzx\" text=\"只看我的关注\" width=\"110\" textcolor=\"#FF9AA3AE\"/></HorizontalLayout>"
         L"<TabLayout name=\"tab_sm_union\">"
         L"<List name=\"list_sm_union_fight\" itemselectedbkcolor=\"#FF2A3140\">" + header + L"</List>"
         L"<Label text=\"加载中...\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"<Label text=\"暂无数据\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"<Label text=\"加载失败\" align=\"center\" textcolor=\"#FF9AA3AE\"/>"
         L"</TabLayout></VerticalLayout>";
}

// The first closing tag ends "trade_area", so the joint list's 160-high layout is its sibling, not
// its child.
TradeTestPage::TradeTestPage(const PageCreateContext& context)
    : KitPageWith(WithHeaderItems(context), kPageTop + TradeTabsMarkup() + L"</VerticalLayout><VerticalLayout height=\"160\">" +
                               JointTabMarkup() + L"</VerticalLayout></VerticalLayout>"),
      trades_(ui_data::web_answers::GetCirHolderHoldRecordList{},
              [this](bool ok, const auto& reply) {
                // Counted before |ok| is looked at, so failed replies count as well.
                ++trade_replies_;
                area_->ShowTradeRecords(ok, reply.records);
              }),
      joints_(ui_data::web_answers::GetCirHolderJointOperationList{},
              [this](bool ok, const auto& reply) {
                ++joint_replies_;
                area_->ShowJointOperations(ok, reply.data);
              }) {}

std::vector<page_kit::RoleBinding> TradeTestPage::Roles() {
  return {
      page_kit::Role("title", L"trade_title", &title_),
      page_kit::Role("area", L"trade_area", &area_root_),
  };
}

bool TradeTestPage::OnCreated() {
  title_->SetText(L"高毅资产价值精选1号 作战记录");
  // Binds the page itself rather than "trade_area", because the joint list lies outside that
  // layout and would not be found below it.
  if (!area_->Bind(this)) return false;
  // The options choose the trade type's page.
  const wchar_t* const options[] = {L"op_all_trades", L"op_add_trades", L"op_stay_trades", L"op_dec_trades"};
  // The position in |options| is the type: "op_stay_trades" at 2 selects page 2.
  for (int type = 0; type < private_equity::kTradeTypeCount; ++type) {
    DuiLib::CControlUI* option = GetManager()->FindSubControlByName(this, options[type]);
    if (!option) return false;
    option->OnNotify.Add(this, [this, type](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      auto* self = dynamic_cast<DuiLib::COptionUI*>(msg->pSender);
      // An option that loses its selection is ignored, so only the newly chosen one switches the
      // page.
      if (msg->sType == DUI_MSGTYPE_SELECTCHANGED && self && self->IsSelected()) {
        area_->trade_tab()->SelectItem(type);
        // A refresh fills just the shown list, so the new page would otherwise keep old quotes
        // until the next feed answer.
        area_->RefreshQuotes();
      }
      return true;
    });
  }
  // The feed's callbacks hold this copy instead of the page, so stopping still reaches a living
  // area.
  std::shared_ptr<private_equity::TradeArea> area = area_;
  Follow([area] { area->StartQuotes(); }, [area] { area->StopQuotes(); }, area);
  Reload();
  return true;
}

void TradeTestPage::Reload() {
  // An id of 0 means nothing was asked yet. Forgetting the earlier request keeps its late reply
  // from overwriting the new one.
  if (trade_request_) trades_.Forget(trade_request_);
  if (joint_request_) joints_.Forget(joint_request_);
  area_->ShowLoading();
  DataWeb* web = DataWeb::GetInstance();
  // Without the service the page stays on its loading state.
  if (!web) return;
  // The replies are posted to this thread, so they cannot arrive before their ids are expected.
  trade_request_ = web->GetCirHolderHoldRecordList(kHolderId, 0, false, L"");
  trades_.Expect(trade_request_);
  joint_request_ = web->GetCirHolderJointOperationList(kHolderId);
  joints_.Expect(joint_request_);
}

}  // namespace trade_area_test
