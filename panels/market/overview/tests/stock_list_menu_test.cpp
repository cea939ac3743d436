// The stock-list menu of the test page with the watch-list manager on the local web service:
// what the menu offers for a selection, what each item and key asks of the service, and the
// message each refusal shows; and the group list the add item offers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/stock_list_menu.h"
#include "panels/market/overview/tests/test_market_page.h"
#include "platform/testing/modal_action.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/menu_hq.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace overview_test {
namespace {

using market_overview::StockListMenu;

// The last field of a plate is its kind: 0 for the default, 1 for a user's plate. Only the first
// plate of kind 0 is offered, under a fixed label in place of its own name; plates of kind 1
// follow in list order and other kinds are dropped. Plates 3, 0 and 5 thus come out as 0, 3 and 5,
// each keeping its id, which is what a later add needs.
TEST(StockListMenuGroups, TheDefaultPlateComesFirstAsDefaultThenTheUserPlatesInOrder) {
  const struct {
    const char* what;
    std::vector<ZxgPlateInfo> plates;
    std::vector<std::wstring> labels;
    std::vector<int> ids;
  } cases[] = {
      {"only the default plate", {{0, L"我的自选", 0}}, {L"默认"}, {0}},
      {"the default plate listed after a user plate",
       {{3, L"成长", 1}, {0, L"我的自选", 0}, {5, L"价值", 1}},
       {L"默认", L"成长", L"价值"},
       {0, 3, 5}},
      {"a second default plate and a plate of another kind are left out",
       {{0, L"甲", 0}, {8, L"乙", 0}, {9, L"持仓", 2}, {4, L"丙", 1}},
       {L"默认", L"丙"},
       {0, 4}},
      {"no plates", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::wstring> labels;
    std::vector<int> ids;
    for (const GridMenuPlate& group : StockListMenu::GroupList(c.plates)) {
      labels.push_back(group.name);
      ids.push_back(group.plate_id);
    }
    EXPECT_EQ(c.labels, labels);
    EXPECT_EQ(c.ids, ids);
  }
}

// The manager's answers, or a refusal code in place of the batch operations' answer.
class RefusingWatchList : public IGridWatchList {
 public:
  // Keeps a reference, so the manager has to outlive this object.
  explicit RefusingWatchList(ZxgMgrCenter& center) : center_(center) {}
  bool IsInZxg(short market, const std::wstring& code, int plate) override { return center_.IsInZxg(market, code, plate); }
  int AddToZxg(short market, const std::wstring& code, int plate) override { return center_.AddToZxg(market, code, plate); }
  int DelFromZxg(short market, const std::wstring& code, int plate) override {
    return center_.DelFromZxg(market, code, plate);
  }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate) override {
    // A refusal other than 0 is returned without calling the manager, so no request goes out; 0
    // means that the real manager decides. Only the two batch operations can be refused, and the
    // single ones above pass straight through.
    return refusal ? refusal : center_.AddToZxgBatchEx(items, plate);
  }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override {
    return refusal ? refusal : center_.DelFromZxgBatchEx(items);
  }
  std::vector<ZxgPlateInfo> GetPlateList() override {
    std::vector<ZxgPlateInfo> plates = center_.GetPlateList();
    // Cuts the list down to its first plate, which is the default one in the list that Loaded()
    // scripts. The minimum matters for an empty list: a plain resize to 1 would add a blank plate.
    if (!user_plate) plates.resize(std::min<size_t>(plates.size(), 1));
    return plates;
  }
  int refusal = 0;
  bool user_plate = true;

 private:
  ZxgMgrCenter& center_;
};

// The two key actions call the menu object directly and open no menu. kListItemView comes in
// through a right click on the page's list, and the others go through Show.
enum class Act { kAdd, kAddToSub, kDelete, kView, kInsertKey, kDeleteKey, kListItemView };

class StockListMenuTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterKLineChartControls();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    center_.SetWebClient(&web_client());
    // Installed before the page is opened, so whatever the page asks of the global watch list
    // reaches the wrapper from the start.
    SetGridWatchList(&watch_list_);
    page_ = OpenPage(TestMarketPage::kType) ? dynamic_cast<TestMarketPage*>(Page()) : nullptr;
    ASSERT_NE(nullptr, page_);
    ASSERT_TRUE(Loaded());
  }
  void TearDown() override {
    // The global points at a member of this fixture, so it is cleared before the members go.
    SetGridWatchList(nullptr);
    PageFixture::TearDown();
  }
  void ScriptJson(const std::string& key, const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    // A failed assertion here returns only from this helper. The caller runs on, though the test
    // is already marked as failed.
    ASSERT_TRUE(web_service().Script(key, reply));
  }
  // The default group (1) holding 600000, and the user's group "成长" (7), empty.
  bool Loaded() {
    // The service calls the default group 1, while the membership question below asks for plate 0.
    // The table further down shows the same split: an add to the default plate is expected to send
    // groupId=1.
    ScriptJson("IDR_URL_GET_ZXG_GROUP",
               "{\"status\":\"1\",\"data\":[{\"groupName\":\"\xE6\x88\x91\xE7\x9A\x84\",\"id\":1,\"defaultGroup\":1,"
               "\"sortNum\":0},{\"groupName\":\"\xE6\x88\x90\xE9\x95\xBF\",\"id\":7,\"defaultGroup\":0,\"sortNum\":1}]}");
    ScriptJson("IDR_URL_GET_ALL_ZXG_LIST",
               "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":[{\"stockCode\":\"600000.XSHG\",\"groupId\":1}]}]}");
    center_.Load();
    // Asks the manager itself and not the wrapper. With user_plate off the wrapper reports a
    // single plate, and a wait for two would never be met. The stock is waited for as well, since
    // the groups and their contents come from separate replies.
    return RunUntil([&] { return center_.Settled() && center_.GetPlateList().size() == 2 && center_.IsInZxg(1, L"600000", 0); });
  }
  // Searches only the direct children of the menu's root, so sub-items are not found by it. Null
  // stands for a missing window, a root that is no menu, or a name that is not there, which lets
  // the test treat an absent item as a plain result.
  static DuiLib::CMenuElementUI* Item(HWND menu, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = menu ? DuiLib::CPaintManagerUI::FromWindow(menu) : nullptr;
    auto* root = pm ? static_cast<DuiLib::CMenuUI*>(pm->GetRoot()->GetInterface(L"Menu")) : nullptr;
    for (int i = 0; root && i < root->GetCount(); ++i) {
      DuiLib::CControlUI* c = root->GetItemAt(i);
      if (c->GetName() == name) return static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(L"MenuElement"));
    }
    return nullptr;
  }
  // Runs the loop until idle and reads the body of the message box that opens meanwhile, and
  // closes it; empty when none opens. The look runs again after each message the loop turns
  // over (a bounded number of times), since the box opens from a notification the loop gets to
  // later.
  std::wstring BoxWhilePumping() {
    std::wstring body;
    int looks = 0;
    // The box runs its own loop while the code that opened it waits, so it can be read only from
    // inside that loop. The look is therefore posted, and posts itself again until the box is
    // there. It refers to locals of this method, which stay alive because the pump below returns
    // only after the looks are done.
    std::function<void()> look = [&] {
      HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
      if (!box) {
        // Each new post is itself work for the loop, so without the limit the loop would never
        // become idle when no box opens.
        if (++looks < kLooks) action_.Post(look);
        return;
      }
      DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(box);
      DuiLib::CControlUI* text = pm ? pm->FindControl(L"body") : nullptr;
      if (text) body = text->GetText().GetData();
      // Posted and not sent, so the box closes only after this look has returned.
      PostMessageW(box, WM_CLOSE, 0, 0);
    };
    action_.Post(look);
    PumpUntilIdle();
    return body;
  }
  static constexpr int kLooks = 2000;
  size_t Requests(const std::string& key) { return web_service().RequestsFor(key).size(); }

  // Declared ahead of the wrapper, which keeps a reference to it; members are destroyed in reverse
  // order, so the wrapper goes first.
  ZxgMgrCenter center_;
  RefusingWatchList watch_list_{center_};
  TestMarketPage* page_ = nullptr;
  platform::testing::ModalAction action_;
  page_kit::ScopedPageRegistration registration_{TestMarketPage::kType, page_kit::KitPageCreator<TestMarketPage>()};
};

// The selection: the right-clicked stock first, then Shanghai codes from 600001 on.
std::vector<HQRowIndex> Selection(int16_t market, const wchar_t* code, int count) {
  std::vector<HQRowIndex> rows{{market, code, L""}};
  // A count of 3 for 000001 gives 000001, 600001 and 600002, and a count of 1 gives the clicked
  // stock alone. Starting at 600001 avoids a duplicate when 600000 is the clicked one.
  for (int i = 1; i < count; ++i) rows.push_back({1, platform::FormatW(L"%06d", 600000 + i), L""});
  return rows;
}

TEST_F(StockListMenuTest, EachSelectionOffersItsItemsAndEachActionAsksTheServiceOrShowsItsRefusal) {
  const std::wstring full = L"自选股数量已达上限";
  struct Case {
    const char* what;
    int16_t market;
    const wchar_t* code;
    int selected;
    bool user_plate;
    int refusal;
    // The two key actions open no menu, so the menu fields of their rows are not looked at.
    Act act;
    // The menu: add and delete present, view enabled, the add item's sub-items.
    bool add, del, view;
    std::vector<std::wstring> subs;
    // One more request under this key, its address or body holding |body|; none for null.
    const char* request;
    // Read only when a request is expected.
    const char* body;
    // Empty means that no message box may open.
    std::wstring message;
    // Market, code and name joined by colons, as the page's callback writes them; empty means that
    // the page must open nothing.
    std::wstring opened;
  };
  // The rows starting with 4, 5, 8 and 9 force that code through the wrapper. Rows 6 and 7 leave
  // the refusal at 0 and go one over a limit, with 11 stocks against 10 and 51 against 50, so
  // their message comes from the real path. Code 3 has no message of its own and must stay silent.
  const Case cases[] = {
      {"4: the list is full", 0, L"000001", 1, true, 4, Act::kAddToSub, true, false, true, {L"默认", L"成长"}, nullptr,
       "", full, L""},
      {"5: the list is full", 0, L"000001", 1, false, 5, Act::kAdd, true, false, true, {}, nullptr, "", full, L""},
      {"6: eleven at once", 0, L"000001", 11, false, 0, Act::kAdd, true, false, false, {}, nullptr, "",
       L"单次最多添加10只股票", L""},
      {"7: fifty-one deleted at once", 1, L"600000", 51, true, 0, Act::kDelete, false, true, false, {}, nullptr, "",
       L"单次最多删除50只股票", L""},
      {"8: too many to copy", 1, L"600000", 1, true, 8, Act::kDelete, false, true, true, {}, nullptr, "",
       L"每次至多复制10只股票到其他分组", L""},
      {"9: too many to move", 0, L"000001", 1, false, 9, Act::kAdd, true, false, true, {}, nullptr, "",
       L"每次至多移动10只股票到其他分组", L""},
      {"another code shows nothing", 0, L"000001", 1, false, 3, Act::kAdd, true, false, true, {}, nullptr, "", L"", L""},
      {"three unwatched go to the user plate", 0, L"000001", 3, true, 0, Act::kAddToSub, true, false, false,
       {L"默认", L"成长"}, "IDR_URL_ADD_ZXG_TO_GROUP", "groupId=7", L"", L""},
      {"a watched stock is deleted", 1, L"600000", 1, true, 0, Act::kDelete, false, true, true, {},
       "IDR_URL_DELETE_ZXG", "600000.XSHG", L"", L""},
      {"view opens the stock", 1, L"600000", 1, true, 0, Act::kView, false, true, true, {}, nullptr, "", L"",
       L"1:600000:浦发银行"},
      {"Insert on a watched stock does nothing", 1, L"600000", 1, true, 0, Act::kInsertKey, false, false, false, {},
       nullptr, "", L"", L""},
      {"Insert on an unwatched stock adds it to the default plate", 0, L"000001", 1, true, 0, Act::kInsertKey, false,
       false, false, {}, "IDR_URL_ADD_ZXG_TO_GROUP", "groupId=1", L"", L""},
      {"Delete on an unwatched stock does nothing", 0, L"000001", 1, true, 0, Act::kDeleteKey, false, false, false, {},
       nullptr, "", L"", L""},
      {"Delete on a watched stock removes it", 1, L"600000", 1, true, 0, Act::kDeleteKey, false, false, false, {},
       "IDR_URL_DELETE_ZXG", "600000.XSHG", L"", L""},
      {"a list item's menu has no name and opens by market and code", 1, L"600000", 1, true, 0, Act::kListItemView,
       false, true, true, {}, nullptr, "", L"", L"1:600000:"},
  };
  // All three are counted for every row, so a request to the wrong address fails the row just as a
  // missing one does.
  const char* keys[] = {"IDR_URL_ADD_ZXG_TO_GROUP", "IDR_URL_DELETE_ZXG", "IDR_URL_DELETE_ZXG_FROM_GROUP"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watch_list_.refusal = c.refusal;
    watch_list_.user_plate = c.user_plate;
    std::vector<size_t> before;
    for (const char* key : keys) before.push_back(Requests(key));
    // The page and its record are shared by the rows, so only the growth since this point counts.
    const size_t opened = page_->opened().size();
    std::wstring message;
    if (c.act == Act::kInsertKey || c.act == Act::kDeleteKey) {
      if (c.act == Act::kInsertKey) page_->menu().AddStockByInsertKey(c.market, c.code);
      if (c.act == Act::kDeleteKey) page_->menu().DeleteStockByDeleteKey(c.market, c.code);
      message = BoxWhilePumping();
    } else {
      if (c.act == Act::kListItemView) {
        DuiLib::CListUI* list = Role<DuiLib::CListUI>("list");
        ASSERT_NE(nullptr, list);
        // Selecting a grid row fills this list too, so it is emptied first. The item made here has
        // the form OnRowSelected gives it, market in the tag and code in the user data, but no
        // text.
        list->RemoveAll();
        auto* item = new DuiLib::CListLabelElementUI;
        item->SetTag(static_cast<UINT_PTR>(c.market));
        item->SetUserData(c.code);
        list->Add(item);
        // Goes through the page's message map to OnItemRClick, so that route is tested along with
        // the menu.
        page_->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMRCLICK);
      } else {
        page_->menu().Show(c.market, WideToAnsi(c.code), c.code == std::wstring(L"600000") ? WideToAnsi(L"浦发银行") : "",
                           40, 300, Selection(c.market, c.code, c.selected));
      }
      HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
      ASSERT_NE(nullptr, menu) << "no menu";
      DuiLib::CMenuElementUI* add = Item(menu, L"menu_add");
      DuiLib::CMenuElementUI* del = Item(menu, L"menu_delete");
      DuiLib::CMenuElementUI* view = Item(menu, L"menu_check");
      EXPECT_EQ(c.add, add != nullptr);
      EXPECT_EQ(c.del, del != nullptr);
      ASSERT_NE(nullptr, view);
      // View is present in every menu and only its state differs: enabled for one selected stock,
      // disabled for the rows with 3, 11 and 51.
      EXPECT_EQ(c.view, view->IsEnabled());
      std::vector<std::wstring> subs;
      // With only the default plate on offer the add item has no sub-menu and is itself what gets
      // clicked, hence the separate kAdd and kAddToSub.
      if (add && add->HasSubMenu()) {
        for (DuiLib::CMenuElementUI* sub : add->SubItems()) subs.push_back(sub->GetText().GetData());
      }
      EXPECT_EQ(c.subs, subs);
      // Both view actions fall through to the last choice. So does kAddToSub, which is given its
      // real target just below.
      DuiLib::CMenuElementUI* clicked = c.act == Act::kDelete ? del : c.act == Act::kAdd ? add : view;
      if (c.act == Act::kAddToSub) {
        // The sub-items follow the group list, default plate first and the user's second. Index 1
        // is therefore the plate whose add must carry groupId=7.
        ASSERT_TRUE(add && add->HasSubMenu());
        // The user plate, or the default one when the add is refused.
        clicked = add->SubItems()[c.refusal ? 0 : 1];
      }
      ASSERT_NE(nullptr, clicked);
      // What a click on the item sends; the menu's answer comes back at once.
      page_->GetManager()->SendNotify(clicked, DUI_MSGTYPE_ITEMCLICK);
      // The notification was sent by hand, with no mouse click behind it, so the test closes the
      // menu itself. The item pointers belong to the menu and are not used after this.
      DuiLib::ContextMenuObserver::Get().CloseAll();
      message = BoxWhilePumping();
      EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount()) << "the menu stayed open";
    }
    EXPECT_EQ(c.message, message);
    if (!c.opened.empty()) {
      ASSERT_EQ(opened + 1, page_->opened().size());
      EXPECT_EQ(c.opened, page_->opened().back());
    } else {
      EXPECT_EQ(opened, page_->opened().size());
    }
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(keys[k]);
      const bool asked = c.request && std::string(c.request) == keys[k];
      if (asked) {
        // Waits for exactly one request more than before; the assertion also ensures that there is
        // a last request to read.
        ASSERT_TRUE(RunUntil([&] { return Requests(keys[k]) == before[k] + 1; }));
        const qrvl_testing::RecordedRequest request = web_service().RequestsFor(keys[k]).back();
        // Address and body are searched as one text, so the row need not say which of them carries
        // the value.
        EXPECT_NE(std::string::npos, (request.target + " " + request.body).find(c.body))
            << request.target << " " << request.body;
      } else {
        // The loop is drained first, so that a request sent late is still counted against the row.
        PumpUntilIdle();
        EXPECT_EQ(before[k], Requests(keys[k]));
      }
    }
    // The next row starts from the loaded list.
    ASSERT_TRUE(Loaded());
  }
}

}  // namespace
}  // namespace overview_test
