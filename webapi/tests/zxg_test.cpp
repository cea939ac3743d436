// The watch-list operations against the local web service: what goes on the wire, how each
// reply is decoded, and on which signal the record arrives.

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

using webapi_testing::Arrival;

// Keeps every watch-list record by its head's identifier.
class ZxgReceiver : public webapi_testing::ArrivalLog {
 public:
  // Connects one handler to each of the eight watch-list signals. This has to happen before a
  // request is sent, or its record would arrive unseen.
  ZxgReceiver() {
    ZxgSignalHub* hub = GetZxgSignalHub();
    hub->m_sigGetZxgList.connect(this, &ZxgReceiver::OnList);
    hub->m_sigAddZxgToGroup.connect(this, &ZxgReceiver::OnAdd);
    hub->m_sigDeleteZxg.connect(this, &ZxgReceiver::OnDelete);
    hub->m_sigGetZxgGroup.connect(this, &ZxgReceiver::OnGroups);
    hub->m_sigEditZxgGroup.connect(this, &ZxgReceiver::OnEdit);
    hub->m_sigDeleteZxgGroup.connect(this, &ZxgReceiver::OnDeleteGroup);
    hub->m_sigDeleteZxgFromGroup.connect(this, &ZxgReceiver::OnDeleteFromGroup);
    hub->m_sigMoveZxgStockBetweenGroups.connect(this, &ZxgReceiver::OnMove);
  }

  // The handlers file the record under the operation's name, the flag and the identifier. The name
  // is needed because several operations share a record type: adding and deleting both deliver
  // UpdateZxgRsp, and three group operations deliver EditZxgGroupRsp.
  void OnList(int ok, ZxgListRsp& r) { Add("GetZxgList", ok, r.id, r); }
  void OnAdd(int ok, UpdateZxgRsp& r) { Add("AddZxgToGroup", ok, r.id, r); }
  void OnDelete(int ok, UpdateZxgRsp& r) { Add("DeleteZxg", ok, r.id, r); }
  void OnGroups(int ok, GetZxgGroupRsp& r) { Add("GetZxgGroup", ok, r.id, r); }
  void OnEdit(int ok, EditZxgGroupRsp& r) { Add("EditZxgGroup", ok, r.id, r); }
  void OnDeleteGroup(int ok, EditZxgGroupRsp& r) { Add("DeleteZxgGroup", ok, r.id, r); }
  void OnDeleteFromGroup(int ok, EditZxgGroupRsp& r) { Add("DeleteZxgFromGroup", ok, r.id, r); }
  // This signal hands out its record as const, unlike the other seven, so the handler's parameter
  // has to be const too.
  void OnMove(int ok, const MoveZxgStockBetweenGroupsRsp& r) {
    Add("MoveZxgStockBetweenGroups", ok, r.id, r);
  }
};

using webapi_testing::Body;

// Fills just the code and its type; the other fields keep their defaults.
data_center::MarketCodeInfo Code(const char* code, int16_t type) {
  data_center::MarketCodeInfo entry;
  entry.sCode = code;
  entry.shtType = type;
  return entry;
}

// Fixture with a small market-code table, a DataWeb and a receiver listening to all watch-list
// signals. The code table matters because list replies are checked against it: a stock whose code
// is not known in its market is dropped.
class ZxgTest : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    auto* engine = data_center::CPTDBEngine::GetInstance();
    // The engine is shared by the whole process, so its folders are moved below the test folder
    // before any codes are stored.
    engine->SetRoots(dir_ / "home", dir_ / "cache");
    // Market 1 goes with the suffix XSHG, market 0 with XSHE and market 8 with BLOCK. These three
    // codes are the only ones a reply can name and have accepted.
    engine->UpdateMarketCodes(1, 1, "", {Code("600000", 2)});
    engine->UpdateMarketCodes(0, 1, "", {Code("000001", 7)});
    engine->UpdateMarketCodes(8, 1, "", {Code("BK0001", 24)});
  }
  void TearDown() override {
    // Clears the shared engine, so that the codes and folders of this test do not reach the next
    // one.
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    WebServiceTest::TearDown();
  }

  // The last request that reached |key|, waiting (bounded) for the first one.
  RecordedRequest LastRequest(const std::string& key) {
    // Looks every 5 ms for at most 20 s. Sorting sends no signal, so for that operation polling is
    // the only way to know that the request has arrived. On a timeout the test is marked failed
    // and an empty request is returned.
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(5ms)) {
      const auto requests = service_->RequestsFor(key);
      if (!requests.empty()) return requests.back();
    }
    ADD_FAILURE() << "no request reached " << key;
    return RecordedRequest();
  }

  // Members are built in the order of declaration, so holder_ must stand before web_, which refers
  // to its object. The receiver comes last and is therefore destroyed first, while the DataWeb
  // still exists.
  DataWebHolder holder_;
  DataWeb& web_ = *holder_.get();
  ZxgReceiver receiver_;
};

const std::string kToken = webapi_testing::kToken;

std::string Version() { return WideToUtf8(GetExeVersionShort()); }

// The parameters that the GET operations put first, with names in lower case. Operation-specific
// parameters follow them.
std::string Query() {
  return "token=" + kToken + "&productid=7&clientversion=" + Version() + "&versioncode=3";
}

// The closing fields of the POST bodies, whose names are in mixed case unlike those in Query. The
// spaces belong to the expected text: bodies are compared character by character.
std::string Tail() { return "&productId=7 &clientVersion=" + Version() + " & checkCode=3"; }

// "我的 自选&" and a character that the GBK code page cannot hold.
const wchar_t kGroupName[] = L"\u6211\u7684 \u81EA\u9009&\U0001F600";
// The name as UTF-8 in form encoding: the space becomes +, the ampersand %26, and the last
// character its four bytes F0 9F 98 80. A detour through GBK would lose that character.
const char kGroupNameOnWire[] = "%E6%88%91%E7%9A%84+%E8%87%AA%E9%80%89%26%F0%9F%98%80";

// Sends each operation once and checks the method, the whole target, the body and the signal that
// answers. The service's default replies count as success, so each answered row expects flag 1.
TEST_F(ZxgTest, EveryOperationOnTheWireAndItsSignal) {
  // The order matters: adding sends the keys reversed, while deleting, sorting and moving keep the
  // order given here.
  const std::vector<std::wstring> keys = {L"600000.XSHG", L"000001.XSHE"};
  // One operation with its expected request. The request is built inside send, so its identifier
  // is drawn only when the row runs.
  struct Row {
    const char* name;
    std::string key;
    std::function<int64_t()> send;  // the request identifier
    std::string method;
    std::string target;
    std::string body;
    const char* signal;  // null: nothing answers
  };
  const std::vector<Row> rows = {
      {"AllGroups", "IDR_URL_GET_ALL_ZXG_LIST",
       [&] {
         // Group 0 means all groups and has a URL of its own; the next row's 12 goes to the
         // single-group URL with groupid=12 added.
         auto r = MakeGetZxgListRequest(web_, 0);
         web_.GetZxgList(r);
         return r.id;
       },
       "GET", "/api/get_all_zxg_list?" + Query(), "", "GetZxgList"},
      {"OneGroup", "IDR_URL_GET_ZXG_LIST",
       [&] {
         auto r = MakeGetZxgListRequest(web_, 12);
         web_.GetZxgList(r);
         return r.id;
       },
       "GET", "/api/get_zxg_list?" + Query() + "&groupid=12", "", "GetZxgList"},
      {"Add", "IDR_URL_ADD_ZXG_TO_GROUP",
       [&] {
         // The last argument is the plate number, which does not appear in the expected body.
         auto r = MakeAddZxgToGroupRequest(web_, keys, L"55", 3);
         web_.AddZxgToGroup(r);
         return r.id;
       },
       "POST", "/api/add_zxg_to_group",
       "clientCentralToken=" + kToken + "&stockCode=000001.XSHE,600000.XSHG&groupId=55" + Tail(),
       "AddZxgToGroup"},
      {"Delete", "IDR_URL_DELETE_ZXG",
       [&] {
         auto r = MakeDeleteZxgRequest(web_, keys, 3);
         web_.DeleteZxg(r);
         return r.id;
       },
       "GET", "/api/delete_zxg?" + Query() + "&stockcode=600000.XSHG,000001.XSHE", "",
       "DeleteZxg"},
      {"Sort", "IDR_URL_SORT_GROUP_ZXG",
       [&] {
         // No plate number is passed here, and no record comes back.
         auto r = MakeSortGroupZxgRequest(web_, keys, L"55");
         web_.SortGroupZxg(r);
         return r.id;
       },
       "POST", "/api/sort_group_zxg",
       "clientCentralToken=" + kToken + "&stockCode=600000.XSHG,000001.XSHE&groupId=55" + Tail(),
       nullptr},
      {"Groups", "IDR_URL_GET_ZXG_GROUP",
       [&] {
         auto r = MakeGetZxgGroupRequest(web_);
         web_.GetZxgGroup(r);
         return r.id;
       },
       "GET", "/api/get_zxg_group?" + Query(), "", "GetZxgGroup"},
      {"Rename", "IDR_URL_EDIT_ZXG_GROUP",
       [&] {
         HttpRequestZxgGroupInfo r;
         // A group identifier makes this a change to an existing group: newGroup is false and the
         // body carries groupId=55.
         EXPECT_TRUE(MakeEditZxgGroupRequest(web_, kGroupName, L"55", 3, &r));
         EXPECT_FALSE(r.newGroup);
         web_.EditZxgGroup(r);
         return r.id;
       },
       "POST", "/api/edit_zxg_group",
       "clientCentralToken=" + kToken + "&groupName=" + kGroupNameOnWire +
           "&defaultGroup=1&groupId=55" + Tail(),
       "EditZxgGroup"},
      {"Create", "IDR_URL_EDIT_ZXG_GROUP",
       [&] {
         HttpRequestZxgGroupInfo r;
         // With an empty group identifier the same function prepares a new group: newGroup is true
         // and the body has no groupId field at all.
         EXPECT_TRUE(MakeEditZxgGroupRequest(web_, kGroupName, L"", 4, &r));
         EXPECT_TRUE(r.newGroup);
         web_.EditZxgGroup(r);
         return r.id;
       },
       "POST", "/api/edit_zxg_group",
       "clientCentralToken=" + kToken + "&groupName=" + kGroupNameOnWire + "&defaultGroup=1" +
           Tail(),
       "EditZxgGroup"},
      {"DeleteGroup", "IDR_URL_DELETE_ZXG_GROUP",
       [&] {
         auto r = MakeDeleteZxgGroupRequest(web_, L"55", 3);
         web_.DeleteZxgGroup(r);
         return r.id;
       },
       "POST", "/api/delete_zxg_group",
       "clientCentralToken=" + kToken + "&groupId=55&defaultGroup=1" + Tail(), "DeleteZxgGroup"},
      {"DeleteFromGroup", "IDR_URL_DELETE_ZXG_FROM_GROUP",
       [&] {
         HttpRequestZxgGroupInfo r;
         // This builder reports by its return value whether the request may be sent, and fills the
         // request through the pointer.
         EXPECT_TRUE(MakeDeleteZxgFromGroupRequest(web_, {L"600000.XSHG"}, L"55", 3, &r));
         web_.DeleteZxgFromGroup(r);
         return r.id;
       },
       "POST", "/api/delete_zxg_from_group",
       "clientCentralToken=" + kToken + "&stocCode=600000.XSHG&groupId=55" + Tail(),
       "DeleteZxgFromGroup"},
      {"Move", "IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS",
       [&] {
         // Moving draws its identifier inside the call. Taking one just before shows that it comes
         // from the same counter, so nothing else may draw a number between these two lines.
         const int64_t last = web_.NextRequestId();
         const int64_t id = web_.MoveZxgStockBetweenGroups(JoinZxgStockKeys(keys), L"55", L"66");
         EXPECT_EQ(last + 1, id);
         return id;
       },
       "GET",
       "/api/move_zxg_stock_between_groups?" + Query() +
           "&stockcode=600000.XSHG,000001.XSHE&delgroupid=55&addgroupid=66",
       "", "MoveZxgStockBetweenGroups"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int64_t id = row.send();
    if (row.signal) {
      // Waiting for the record first means that the request has already been received when it is
      // looked up below. It also keeps the rows apart: Rename and Create use the same URL key, and
      // LastRequest returns the newest request for it.
      const Arrival arrival = receiver_.WaitFor(id);
      EXPECT_EQ(row.signal, arrival.signal);
      EXPECT_EQ(1, arrival.flag);
    }
    const RecordedRequest request = LastRequest(row.key);
    EXPECT_EQ(row.method, request.method);
    EXPECT_EQ(row.target, request.target);
    EXPECT_EQ(row.body, request.body);
    // The product number must also travel as a header, in GET and POST requests alike.
    EXPECT_EQ(std::to_string(7), request.Header("productId"));
  }
}

// Checks the encoding of the token, the group name and the group identifier. The requests are only
// built, never sent, so the bodies can be read directly.
TEST_F(ZxgTest, GroupFormValuesHoldingAPlusOrAnAmpersandStayOneValue) {
  UserDataMgr& user = UserDataMgr::GetInstance();
  // Replaces the logged-in user with one that differs in the token alone. The product number stays
  // 7, because Tail expects it.
  auto login = [&](const char* token) {
    LoginUserRecord info;
    info.centralToken = Utf8ToWide(token);
    info.phone = Utf8ToWide(webapi_testing::kPhone);
    info.userId = 4321;
    info.productId = 7;
    user.SetLoginUser(info, 1, false, Utf8ToWide(webapi_testing::kPhone), L"", false);
  };
  // The token has to be in place before the builders run, as they write it into the body.
  login("t+k&n=1");
  HttpRequestZxgGroupInfo rename;
  const bool made = MakeEditZxgGroupRequest(web_, L"g 1", L"55+&6", 3, &rename);
  const HttpRequestZxgGroupInfo remove = MakeDeleteZxgGroupRequest(web_, L"55+&6", 3);
  // The usual token is put back before the first assertion, since a failing ASSERT leaves the
  // function at once. The bodies are already built and do not change with it.
  login(kToken.c_str());
  ASSERT_TRUE(made);
  // Each reserved character is escaped: "t+k&n=1" becomes t%2Bk%26n%3D1 and "55+&6" becomes
  // 55%2B%266, while the space in "g 1" becomes a plus. Left as they are, the ampersands would
  // split one value into several fields.
  EXPECT_EQ("clientCentralToken=t%2Bk%26n%3D1&groupName=g+1&defaultGroup=1&groupId=55%2B%266" + Tail(),
            WideToUtf8(rename.body));
  EXPECT_EQ("clientCentralToken=t%2Bk%26n%3D1&groupId=55%2B%266&defaultGroup=1" + Tail(), WideToUtf8(remove.body));
}

// A false return from a builder means that nothing is to be sent. The second half checks how a
// market number and a code are joined into a stock key.
TEST_F(ZxgTest, RequestsTheEditorAndTheGuestDoNotSend) {
  HttpRequestZxgGroupInfo request;
  // A name of nothing but spaces and tabs counts as empty; blanks around a real name, as in the
  // next line, do not prevent the request.
  EXPECT_FALSE(MakeEditZxgGroupRequest(web_, L"  \t ", L"", 1, &request));
  EXPECT_TRUE(MakeEditZxgGroupRequest(web_, L" a ", L"", 1, &request));
  UserDataMgr& user = UserDataMgr::GetInstance();
  // The account identifier is kept so that the guest state ends within this test. The same request
  // then succeeds, which shows that the guest account alone caused the refusal.
  const std::wstring account = user.current_account_id;
  user.current_account_id = UserDataMgr::kGuestId;
  EXPECT_FALSE(MakeDeleteZxgFromGroupRequest(web_, {L"600000.XSHG"}, L"5", 1, &request));
  user.current_account_id = account;
  EXPECT_TRUE(MakeDeleteZxgFromGroupRequest(web_, {L"600000.XSHG"}, L"5", 1, &request));
  EXPECT_EQ(L"600000.XSHG", ZxgStockKey(1, L"600000"));
  EXPECT_EQ(L"000001.XSHE", ZxgStockKey(0, L"000001"));
  EXPECT_EQ(L"BK0001.BLOCK", ZxgStockKey(8, L"BK0001"));
  // A market without a known suffix gives an empty key, not a bare code.
  EXPECT_EQ(L"", ZxgStockKey(2, L"600000"));
}

// Wraps the items in a reply with status "1" and a single group list.
std::string ListReply(const std::string& items) {
  return R"({"status":"1","data":[{"list":[)" + items + "]}]}";
}

// The flag tells whether the reply had a readable status, not whether the status was good:
// "400009" gives flag 1 with no stocks. A status that is absent or a number gives flag 0 and an
// empty status text.
TEST_F(ZxgTest, ListReplies) {
  // What one decoded stock must hold. The order starts at 1 and runs on across groups, so the
  // single stock of the second group gets 3.
  struct Stock {
    int32_t order, group_id;
    std::wstring code;
    int32_t market;
  };
  // In the row of skipped items seven of eight fall away: no suffix, an unknown suffix, a suffix
  // in lower case, a double dot, an unknown code, no group, and a code that is a number. The last
  // item still gets order 1, because numbers are given only to accepted stocks.
  struct Case {
    const char* name;
    std::string reply;
    int flag;
    std::wstring status;
    std::vector<Stock> stocks;
  } cases[] = {
      {"TwoGroups",
       R"({"status":"1","data":[{"list":[{"stockCode":"600000.XSHG","groupId":5},)"
       R"({"stockCode":"000001.XSHE","groupId":5}]},{"list":[{"stockCode":"BK0001.BLOCK","groupId":7}]}]})",
       1, L"1", {{1, 5, L"600000", 1}, {2, 5, L"000001", 0}, {3, 7, L"BK0001", 8}}},
      {"SkippedItemsTakeNoNumber",
       ListReply(R"({"stockCode":"600000","groupId":5},{"stockCode":"600000.XSHX","groupId":5},)"
                 R"({"stockCode":"600000.xshg","groupId":5},{"stockCode":"600000..XSHG","groupId":5},)"
                 R"({"stockCode":"600001.XSHG","groupId":5},{"stockCode":"000001.XSHE"},)"
                 R"({"stockCode":7,"groupId":5},{"stockCode":"000001.XSHE","groupId":9})"),
       1, L"1", {{1, 9, L"000001", 0}}},
      {"ACodeKnownOnlyInAnotherMarket", ListReply(R"({"stockCode":"600000.XSHE","groupId":5})"), 1,
       L"1", {}},
      {"Busy", R"({"status":"400009","data":[{"list":[{"stockCode":"600000.XSHG","groupId":5}]}]})",
       1, L"400009", {}},
      {"NoStatus", R"({"data":[]})", 0, L"", {}},
      {"NumericStatus", R"({"status":1,"data":[]})", 0, L"", {}},
      {"NotJson", "<html>busy</html>", 0, L"", {}},
      {"DataNotAnArray", R"({"status":"1","data":{}})", 1, L"1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply has to be set before the request is sent, or the service would give its default
    // answer.
    ASSERT_TRUE(service_->Script("IDR_URL_GET_ALL_ZXG_LIST", Body(c.reply)));
    const HttpRequestZxgInfo request = MakeGetZxgListRequest(web_, 0);
    web_.GetZxgList(request);
    const Arrival arrival = receiver_.WaitFor(request.id);
    // An ASSERT, because the any_cast below throws if the record is of another type.
    ASSERT_EQ("GetZxgList", arrival.signal);
    EXPECT_EQ(c.flag, arrival.flag);
    const auto& rsp = std::any_cast<const ZxgListRsp&>(arrival.record);
    // The HTTP status is kept even when the body cannot be decoded, as in the row that is not
    // JSON.
    EXPECT_EQ(200, rsp.httpStatus);
    EXPECT_EQ(c.status, rsp.statusText);
    // Stops here when the sizes differ, so that the loop never indexes past the end of the decoded
    // stocks.
    ASSERT_EQ(c.stocks.size(), rsp.stocks.size());
    for (size_t i = 0; i < c.stocks.size(); ++i) {
      EXPECT_EQ(c.stocks[i].order, rsp.stocks[i].order);
      // Both order fields receive the same number.
      EXPECT_EQ(c.stocks[i].order, rsp.stocks[i].order2);
      EXPECT_EQ(c.stocks[i].group_id, rsp.stocks[i].groupId);
      EXPECT_EQ(c.stocks[i].code, rsp.stocks[i].code);
      EXPECT_EQ(c.stocks[i].market, rsp.stocks[i].market);
    }
  }
}

// Unlike the stock list, the group list needs status "1" and a data member for flag 1. An empty
// array is a valid answer with no groups, while an absent one gives flag 0.
TEST_F(ZxgTest, GroupListIsSortedBySortNumber) {
  struct Case {
    const char* name;
    std::string reply;
    int flag;
    // Expected identifiers in order. They are numbers in the reply and strings in the record. The
    // group with id 40 has no sortNum, counts as 0 and so comes first: 40, 10, 20, 30.
    std::vector<std::string> ids;
  } cases[] = {
      {"Sorted",
       "{\"status\":\"1\",\"data\":[{\"groupName\":\"\xE4\xB8\x89\",\"id\":30,\"sortNum\":3},"
       "{\"groupName\":\"one\",\"id\":10,\"sortNum\":1,\"defaultGroup\":1},"
       "{\"groupName\":null,\"id\":20,\"sortNum\":2},{\"id\":40}]}",
       1, {"40", "10", "20", "30"}},
      {"Empty", R"({"status":"1","data":[]})", 1, {}},
      {"NoData", R"({"status":"1"})", 0, {}},
      {"OtherStatus", R"({"status":"400009","data":[{"id":1}]})", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(service_->Script("IDR_URL_GET_ZXG_GROUP", Body(c.reply)));
    const HttpRequestInfo request = MakeGetZxgGroupRequest(web_);
    web_.GetZxgGroup(request);
    const Arrival arrival = receiver_.WaitFor(request.id);
    ASSERT_EQ("GetZxgGroup", arrival.signal);
    EXPECT_EQ(c.flag, arrival.flag);
    const auto& rsp = std::any_cast<const GetZxgGroupRsp&>(arrival.record);
    std::vector<std::string> ids;
    for (const ZxgServerGroup& g : rsp.groups) ids.push_back(g.id);
    EXPECT_EQ(c.ids, ids);
    // Only the first row has four groups; the fixed indexes below would be out of range in the
    // others.
    if (c.ids.size() == 4) {
      // The name arrives as UTF-8 and is stored in the ANSI code page, so the expected text is
      // converted the same way.
      EXPECT_EQ(WideToAnsi(L"\u4E09"), rsp.groups[3].groupName);
      EXPECT_EQ(1, rsp.groups[1].defaultGroup);
      EXPECT_EQ(0, rsp.groups[0].sortNum);
      // Group 20 has a null name, which becomes an empty string and does not cause the group to be
      // dropped.
      EXPECT_EQ("", rsp.groups[2].groupName);
    }
  }
}

// Which status counts as success differs by operation. "400009" gives flag 1 for editing a group
// and for deleting a stock, but flag 0 for deleting from a group.
TEST_F(ZxgTest, StatusRulesOfTheUpdateSteps) {
  // These two requests are built once and copied by several rows. Each copy takes a new
  // identifier, since the receiver finds records by it and could otherwise return an earlier row's
  // record.
  HttpRequestZxgGroupInfo edit;
  ASSERT_TRUE(MakeEditZxgGroupRequest(web_, L"g", L"", 2, &edit));
  HttpRequestZxgGroupInfo from_group;
  ASSERT_TRUE(MakeDeleteZxgFromGroupRequest(web_, {L"600000.XSHG"}, L"5", 2, &from_group));
  // Deleting a group accepts "400005" and "400006" but not "4000060", so the status is compared as
  // a whole and not by its beginning. Editing takes the new group's identifier from data only with
  // status "1"; with "400009" the status goes into the error code and the identifier stays empty.
  struct Case {
    const char* key;
    std::string reply;
    std::function<int64_t()> send;
    int flag;
    std::wstring status;
    std::string new_group_id;  // edit replies only
    std::string error_code;
  } cases[] = {
      {"IDR_URL_DELETE_ZXG_GROUP", R"({"status":"400006"})",
       [&] {
         auto r = MakeDeleteZxgGroupRequest(web_, L"5", 2);
         web_.DeleteZxgGroup(r);
         return r.id;
       },
       1, L"400006", "", ""},
      {"IDR_URL_DELETE_ZXG_GROUP", R"({"status":"400005"})",
       [&] {
         auto r = MakeDeleteZxgGroupRequest(web_, L"5", 2);
         web_.DeleteZxgGroup(r);
         return r.id;
       },
       1, L"400005", "", ""},
      {"IDR_URL_DELETE_ZXG_GROUP", R"({"status":"4000060"})",
       [&] {
         auto r = MakeDeleteZxgGroupRequest(web_, L"5", 2);
         web_.DeleteZxgGroup(r);
         return r.id;
       },
       0, L"4000060", "", ""},
      {"IDR_URL_EDIT_ZXG_GROUP", R"({"status":"1","data":123})",
       [&] {
         auto r = edit;
         r.id = web_.NextRequestId();
         web_.EditZxgGroup(r);
         return r.id;
       },
       1, L"1", "123", ""},
      {"IDR_URL_EDIT_ZXG_GROUP", R"({"status":"400009","data":123})",
       [&] {
         auto r = edit;
         r.id = web_.NextRequestId();
         web_.EditZxgGroup(r);
         return r.id;
       },
       1, L"400009", "", "400009"},
      {"IDR_URL_DELETE_ZXG_FROM_GROUP", R"({"status":"400009"})",
       [&] {
         auto r = from_group;
         r.id = web_.NextRequestId();
         web_.DeleteZxgFromGroup(r);
         return r.id;
       },
       0, L"400009", "", ""},
      {"IDR_URL_ADD_ZXG_TO_GROUP", R"({"status":"400003"})",
       [&] {
         auto r = MakeAddZxgToGroupRequest(web_, {L"600000.XSHG"}, L"5", 2);
         web_.AddZxgToGroup(r);
         return r.id;
       },
       0, L"400003", "", ""},
      {"IDR_URL_DELETE_ZXG", R"({"status":"400009"})",
       [&] {
         auto r = MakeDeleteZxgRequest(web_, {L"600000.XSHG"}, 2);
         web_.DeleteZxg(r);
         return r.id;
       },
       1, L"400009", "", ""},
      {"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", R"({"status":"400004"})",
       [&] { return web_.MoveZxgStockBetweenGroups(L"600000.XSHG", L"5", L"6"); }, 0, L"400004", "", ""},
      {"IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", R"({"status":1})",
       [&] { return web_.MoveZxgStockBetweenGroups(L"600000.XSHG", L"5", L"6"); }, 0, L"", "", ""},
  };
  for (const Case& c : cases) {
    // The inner parentheses make a std::string first; two plain character pointers cannot be
    // added.
    SCOPED_TRACE(c.key + (" " + c.reply));
    ASSERT_TRUE(service_->Script(c.key, Body(c.reply)));
    // The request is sent while the argument is evaluated, which is after the reply was set in the
    // line above.
    const Arrival arrival = receiver_.WaitFor(c.send());
    EXPECT_EQ(c.flag, arrival.flag);
    std::wstring status;
    // The pointer form of any_cast gives null for another type, so this chain finds out which
    // record arrived without throwing.
    if (auto* r = std::any_cast<EditZxgGroupRsp>(&arrival.record)) {
      status = r->statusText;
      EXPECT_EQ(c.new_group_id, r->newGroupId);
      EXPECT_EQ(c.error_code, r->errorCode);
      // The plate number 2 given to the builder has to come back in the record, which is how a
      // caller links the answer to its plate.
      EXPECT_EQ(2, r->plateId);
    } else if (auto* u = std::any_cast<UpdateZxgRsp>(&arrival.record)) {
      status = u->statusText;
      EXPECT_EQ(2, u->rspPlateId);
    } else if (auto* m = std::any_cast<MoveZxgStockBetweenGroupsRsp>(&arrival.record)) {
      // The move request takes no plate number, so only the status is compared here.
      status = m->statusText;
    } else {
      ADD_FAILURE() << "no record";
    }
    EXPECT_EQ(c.status, status);
  }
}

// The body says status "1", yet the flag is 0 and the status text is empty: with HTTP status 500
// the body is not used. The fields taken from the request are filled all the same, so a caller can
// still tell which plate the failure belongs to.
TEST_F(ZxgTest, AnAddRefusedWithStatus500KeepsItsPlateAndStatus) {
  ASSERT_TRUE(service_->Script("IDR_URL_ADD_ZXG_TO_GROUP", Body(R"({"status":"1"})", 500)));
  const HttpRequestZxgInfo request = MakeAddZxgToGroupRequest(web_, {L"600000.XSHG"}, L"5", 9);
  web_.AddZxgToGroup(request);
  const Arrival arrival = receiver_.WaitFor(request.id);
  ASSERT_EQ("AddZxgToGroup", arrival.signal);
  EXPECT_EQ(0, arrival.flag);
  const auto& rsp = std::any_cast<const UpdateZxgRsp&>(arrival.record);
  EXPECT_EQ(9, rsp.rspPlateId);
  EXPECT_EQ(9, rsp.plateId);
  EXPECT_EQ(500, rsp.httpStatus);
  EXPECT_EQ(request.url, rsp.requestUrl);
  EXPECT_EQ(L"", rsp.statusText);
}

// Causes three failures, an add with 500, a move with 503 and a move whose reply is not JSON, and
// then reads the log. Each one is awaited before the next.
TEST_F(ZxgTest, FailureLinesShowNeitherTheTokenNorTheQuery) {
  ASSERT_TRUE(service_->Script("IDR_URL_ADD_ZXG_TO_GROUP", Body("", 500)));
  const HttpRequestZxgInfo add = MakeAddZxgToGroupRequest(web_, {L"600000.XSHG"}, L"5", 1);
  web_.AddZxgToGroup(add);
  ASSERT_EQ(0, receiver_.WaitFor(add.id).flag);
  ASSERT_TRUE(service_->Script("IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", Body("", 503)));
  ASSERT_EQ(0, receiver_.WaitFor(web_.MoveZxgStockBetweenGroups(L"600000.XSHG", L"5", L"6")).flag);
  // Here the HTTP status is fine and only the decoding fails, which leads to the second kind of
  // log line.
  ASSERT_TRUE(service_->Script("IDR_URL_MOVE_ZXG_STOCK_BETWEEN_GROUPS", Body("not json token=x")));
  ASSERT_EQ(0, receiver_.WaitFor(web_.MoveZxgStockBetweenGroups(L"600000.XSHG", L"5", L"6")).flag);

  // Read after the last record has arrived, so the log covers all three operations.
  const std::string log = webapi_testing::LogText();
  // The line names the operation and the HTTP status, which is enough to place the failure without
  // its URL.
  EXPECT_NE(std::string::npos, log.find("DataWeb::DoMoveZxgStockBetweenGroups | 数据获取失败，503, "));
  EXPECT_NE(std::string::npos,
            log.find("DataWeb::DoMoveZxgStockBetweenGroups | response error,reason:"));
  // The refused add leaves no line under its own name; its caller learns of the failure from the
  // flag and the record.
  EXPECT_EQ(std::string::npos, log.find("DataWeb::DoAddZxgToGroup"));
  EXPECT_EQ(std::string::npos, log.find(kToken));
  EXPECT_EQ(std::string::npos, log.find("clientCentralToken=" + kToken));
  // The question mark matters: the operation's path may appear in the log, but not with the query
  // that follows it, which would carry the token.
  EXPECT_EQ(std::string::npos, log.find("move_zxg_stock_between_groups?"));
}

}  // namespace
}  // namespace qrvl_testing::web
