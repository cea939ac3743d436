// The private-fund change marks (a compressed file on the file hosts) and the holders behind a
// change (a web API) against the local web service.

#include <filesystem>
#include <string>
#include <vector>

#include "webapi/smchange_reply_parsers.h"
#include "webapi/tests/capital_threestar_fixture.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;
using namespace data_web_signal;

constexpr int32_t kSecurity = 100600000;

// Fixture for both smchange steps. For the change marks it publishes a compressed file on the test
// file hosts, schedules the download step on the DataWeb and waits for the record with the same
// request identifier. The details tests script a web API reply instead.
class SmChangeTest : public WebStepTest {
 public:
  void SetUp() override {
    WebStepTest::SetUp();
    cdn_ = UrlOf("IDR_URL_FILE_CDN_DOMAIN_NAME");
    source_ = UrlOf("IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  }
  static std::string FileName() { return "Simu_Kline_File_" + std::to_string(kSecurity) + ".gz"; }
  static std::string FilePath() { return "/simu/kline/" + FileName(); }
  // The identifier is new on each call, but the local path depends on kSecurity alone, so
  // successive requests in one test write to the same file.
  HttpRequestFileInfo Info() {
    HttpRequestFileInfo info;
    info.id = web_->NextRequestId();
    info.fileName = Utf8ToWide(FileName());
    info.url = UrlOf("IDR_URL_SM_CHANGE_DATE", {{"FILENAME", FileName()}});
    info.localPath = Utf8ToWide((dir_ / "appdata" / "work" / "sm" / FileName()).string());
    return info;
  }
  // Returns the flag and the record. The catcher is connected before the step is scheduled, so a
  // quick delivery cannot be missed. Security and local path are checked here for failed requests
  // too, since the record must name them either way.
  std::pair<int, GetSmChangeDateRsp> Marks(const HttpRequestFileInfo& info) {
    RecordCatcher<GetSmChangeDateRsp> catcher(GetDataSignalHub()->m_sigGetSmChangeDate);
    DataWeb* web = web_.get();
    // Local copies let the lambda capture the two addresses by value, without capturing the
    // fixture.
    const std::wstring cdn = cdn_, source = source_;
    web->Schedule([web, info, cdn, source] { web->DoGetSmChangeDate(info, kSecurity, cdn, source); });
    auto got = catcher.Wait(info.id);
    EXPECT_EQ(kSecurity, got.second.securityId);
    EXPECT_EQ(info.localPath, got.second.localPath);
    return got;
  }
  // Publishes the text under the one fixed path, replacing the previous case's file, and then
  // requests it.
  std::pair<int, GetSmChangeDateRsp> Marks(const std::string& json) {
    service_->files().Publish(FilePath(), GzipForTest(json));
    return Marks(Info());
  }
  std::wstring cdn_, source_;
};

// One expected mark, in the column order of the table below. In flags, 1 stands for an entry from
// newAndAdd, 2 for one from decrAndQuit, and 3 for a date found in both.
struct WantMark {
  int32_t date, flags, add_value, decr_value, add_param, decr_param, bull;
};

// Entries are separated by commas and their parts by hyphens: date, value, bull flag and an
// optional parameter. "20261201-3-1-20261201" gives value 3, bull 1 and parameter 20261201. A
// parameter of "null" gives 0, and so does an entry with five parts. Entries with fewer than three
// parts and empty entries are dropped.
TEST_F(SmChangeTest, ChangeMarksAsATable) {
  // When both lists name a date, their values are merged into one mark. A bull flag of 0 from
  // newAndAdd gives way to the 2 of decrAndQuit, while a 1 stays. Within one list the later entry
  // for a date wins: 20261205 ends with value 6 and parameter 8.
  struct Case {
    const char* json;
    // A JSON object succeeds even without usable lists, so null, a number or no list at all gives
    // 1 with no marks. An array at the top or text that is not JSON gives 0.
    int flag;
    std::vector<WantMark> marks;
  } cases[] = {
      {R"({"newAndAdd":"20261201-3-1-20261201,20261202-2-0-null"})", 1,
       {{20261201, 1, 3, 0, 20261201, 0, 1}, {20261202, 1, 2, 0, 0, 0, 0}}},
      {R"({"newAndAdd":"20261201-3-0","decrAndQuit":"20261201-5-2-7"})", 1,
       {{20261201, 3, 3, 5, 0, 7, 2}}},
      {R"({"newAndAdd":"20261201-3-1","decrAndQuit":"20261201-5-2"})", 1,
       {{20261201, 3, 3, 5, 0, 0, 1}}},
      {R"({"decrAndQuit":"20261201-3,,20261202-4-1"})", 1, {{20261202, 2, 0, 4, 0, 0, 1}}},
      {R"({"newAndAdd":"20261203-1-0-null,20261204-1-0-9-9"})", 1,
       {{20261203, 1, 1, 0, 0, 0, 0}, {20261204, 1, 1, 0, 0, 0, 0}}},
      {R"({"newAndAdd":"20261205-1-0-4,20261205-6-0-8"})", 1, {{20261205, 1, 6, 0, 8, 0, 0}}},
      {R"({"newAndAdd":null,"decrAndQuit":5})", 1, {}},
      {R"({})", 1, {}},
      {R"(["20261201-3-1"])", 0, {}},
      {"newAndAdd=20261201", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto [ok, rsp] = Marks(c.json);
    EXPECT_EQ(c.flag, ok);
    // With the sizes equal, finding each expected date below also proves that there are no extra
    // ones.
    ASSERT_EQ(c.marks.size(), rsp.changeMarks.size());
    for (const WantMark& w : c.marks) {
      SCOPED_TRACE(w.date);
      ASSERT_EQ(1u, rsp.changeMarks.count(w.date));
      const SmChangeMark& m = rsp.changeMarks.at(w.date);
      EXPECT_EQ(w.flags, m.flags);
      EXPECT_EQ(w.add_value, m.newAndAddValue);
      EXPECT_EQ(w.decr_value, m.decrAndQuitValue);
      EXPECT_EQ(w.add_param, m.newAndAddParam);
      EXPECT_EQ(w.decr_param, m.decrAndQuitParam);
      EXPECT_EQ(w.bull, m.bullFlag);
    }
  }
  // The whole log is searched after the loop, so one parse error line from the failing cases is
  // enough.
  EXPECT_NE(std::string::npos,
            webapi_testing::LogText().find("DataWeb::DoGetSmChangeDate | response error, parseErrorCode:"));
}

TEST_F(SmChangeTest, OnlyACdnUrlFallsBackToTheSourceOnce) {
  service_->files().Publish(FilePath(), GzipForTest(R"({"newAndAdd":"20261201-3-1"})"));
  // The CDN host lacks the change files, so the source serves them.
  auto [ok, rsp] = Marks(Info());
  EXPECT_EQ(1, ok);
  EXPECT_EQ(1u, rsp.changeMarks.size());
  EXPECT_EQ(1u, service_->files().Count(FileHost::kCdn, FilePath()));
  EXPECT_EQ(1u, service_->files().Count(FileHost::kSource, FilePath()));

  // This address points at the source host from the start and names a file that was not published,
  // so the failure must not lead to a second attempt.
  HttpRequestFileInfo elsewhere = Info();
  elsewhere.url = Utf8ToWide(service_->files().BaseUrl(FileHost::kSource)) + L"/simu/kline/none.gz";
  // The case needs an address without the CDN text. If the test hosts' addresses overlap, that
  // does not hold, and the test is skipped rather than failed.
  if (elsewhere.url.find(cdn_) != std::wstring::npos) GTEST_SKIP() << "CDN text inside the source URL";
  // The first request left its download at this same path; removing it keeps those marks from
  // being read as this request's result.
  fs::remove(WideToUtf8(elsewhere.localPath));
  auto [missing, empty] = Marks(elsewhere);
  EXPECT_EQ(0, missing);
  EXPECT_TRUE(empty.changeMarks.empty());
  EXPECT_EQ(1u, service_->files().Count(FileHost::kSource, "/simu/kline/none.gz"));
  EXPECT_EQ(0u, service_->files().Count(FileHost::kCdn, "/simu/kline/none.gz"));
}

// holdingStatus must be one of the texts "1" to "4". An item with "5", the number 1 or no status
// lands in no list, yet the reply still succeeds. The reply's own status is the opposite: it must
// be the number 1, and data must be an array.
TEST_F(SmChangeTest, DetailsAreSortedByHoldingStatusInReplyOrder) {
  struct Case {
    const char* reply;
    int flag;
    std::vector<std::string> s1, s2, s3, s4;  // holder names per list
  } cases[] = {
      {R"({"status":1,"data":[{"holdingStatus":"2","holderName":"a"},{"holdingStatus":"1","holderName":"b"},)"
       R"({"holdingStatus":"4","holderName":"c"},{"holdingStatus":"3","holderName":"d"},{"holdingStatus":"2","holderName":"e"}]})",
       1, {"b"}, {"a", "e"}, {"d"}, {"c"}},
      {R"({"status":1,"data":[{"holdingStatus":"5","holderName":"x"},{"holdingStatus":1,"holderName":"y"},{"holderName":"z"},)"
       R"({"holdingStatus":"3","holderName":"w"}]})",
       1, {}, {}, {"w"}, {}},
      {R"({"status":1,"data":null})", 0, {}, {}, {}, {}},
      {R"({"status":1,"data":{}})", 0, {}, {}, {}, {}},
      {R"({"status":"1","data":[{"holdingStatus":"1"}]})", 0, {}, {}, {}, {}},
  };
  // Reduces a list to its names in order, so the comparisons below check the order as well as the
  // members.
  auto names = [](const std::vector<SmChangeDetailItem>& list) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.holderName);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ASSERT_TRUE(service_->Script("IDR_URL_GET_SIMU_KLINE_DETAIL_NEW", Reply(c.reply)));
    CParamTemplate p;
    p.SetParam(L"STOCKID", L"100600000");
    p.SetParam(L"DECLAREDATE", L"20261030");
    p.SetParam(L"HOLDERSTATUS", L"1,2");
    auto [ok, rsp] = Run(&DataWeb::DoGetSmChangeDetail, GetDataSignalHub()->m_sigGetSmChangeDetail,
                         Request(L"IDR_URL_GET_SIMU_KLINE_DETAIL_NEW", p));
    // Requests from earlier cases stay recorded, hence back(). The parameter names arrive in lower
    // case and the comma in the holder status is not escaped.
    EXPECT_EQ("/api/get_simu_kline_detail_new?stockid=100600000&declaredate=20261030&holderstatus=1,2",
              service_->RequestsFor("IDR_URL_GET_SIMU_KLINE_DETAIL_NEW").back().target);
    EXPECT_EQ(c.flag, ok);
    EXPECT_EQ(c.s1, names(rsp.status1));
    EXPECT_EQ(c.s2, names(rsp.status2));
    EXPECT_EQ(c.s3, names(rsp.status3));
    EXPECT_EQ(c.s4, names(rsp.status4));
  }
}

TEST_F(SmChangeTest, DetailFieldsAndTheirDefaults) {
  // The first item carries most fields and the second almost none, with a null volume, so that
  // conversions and defaults are seen in one reply.
  ASSERT_TRUE(service_->Script(
      "IDR_URL_GET_SIMU_KLINE_DETAIL_NEW",
      Reply(R"({"status":1,"data":[{"holdingStatus":"1","bullFlag":2,"holderName":"Fund A","holdVolume":1000000,)"
            R"("changeVolume":-2.5e5,"declareDateInt":"20261030","endDateInt":"20260930","holderId":"H1"},)"
            R"({"holdingStatus":"1","bullFlag":0,"holdVolume":null}]})")));
  auto [ok, rsp] = Run(&DataWeb::DoGetSmChangeDetail, GetDataSignalHub()->m_sigGetSmChangeDetail,
                       Request(L"IDR_URL_GET_SIMU_KLINE_DETAIL_NEW"));
  EXPECT_EQ(1, ok);
  ASSERT_EQ(2u, rsp.status1.size());
  const SmChangeDetailItem& a = rsp.status1[0];
  // The flag is sent as the number 2, so it is not just 1 that counts as true.
  EXPECT_TRUE(a.bullFlag);
  EXPECT_EQ(1000000.0, a.holdVolume);
  EXPECT_EQ(-250000.0, a.changeVolume);
  EXPECT_EQ("20261030", a.declareDateInt);
  EXPECT_EQ("20260930", a.endDateInt);
  EXPECT_EQ(L"H1", a.holderId);
  // This field is absent from the reply and keeps the missing-value marker, whereas the absent or
  // null volumes of the second item become 0.
  EXPECT_EQ(kMissingValue, a.extraValue1);
  const SmChangeDetailItem& b = rsp.status1[1];
  EXPECT_FALSE(b.bullFlag);
  EXPECT_EQ(0.0, b.holdVolume);
  EXPECT_EQ(0.0, b.changeVolume);
  EXPECT_EQ("", b.holderName);
}

}  // namespace
}  // namespace qrvl_testing::web
