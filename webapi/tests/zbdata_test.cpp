// The multi-part indicator-data files: loading against the local CDN and source hosts, a table
// of hostile files, and two loads of one security at once.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "webapi/file_download_fallback.h"
#include "webapi/tests/capital_threestar_fixture.h"
#include "webapi/zbdata_file_loader.h"
#include "webapi/zbdata_table.h"

namespace qrvl_testing::web {
namespace {

namespace fs = std::filesystem;
using namespace data_web_signal;
using namespace std::chrono_literals;

// Goes into every part name and path below, and the literal file names checked on disk repeat it,
// so they must change together.
constexpr int32_t kStock = 100600000;

// Writes the value at the given offset, lowest byte first, whatever the byte order of the machine:
// 28 as int32_t becomes 1C 00 00 00. Widening to uint64_t keeps the sign bits, so -1 fills all
// bytes with FF. The string must already reach to at + sizeof(T); nothing is grown here.
template <class T>
void Put(std::string& out, size_t at, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// One indicator entry. Build puts the key at byte 8 of the item, value64 at 16 and value32 at 24,
// so an item needs at least 28 bytes.
struct Item {
  int32_t key;
  int64_t value64;
  int32_t value32;
};

// An unpacked indicator file: header, items at 28, the part section right after the items.
struct FileLayout {
  std::vector<Item> items;
  // Distance in bytes from one item to the next. Build writes 28 bytes per item, so a smaller
  // stride would let items overwrite each other.
  int32_t stride = 32;
  // Written as it stands and never compared with part_list, so a test can let the two disagree.
  int32_t part_count = 1;
  std::string part_list = {};
};

// Lays the file out as header, items, part count, list length and list. Two items at stride 32
// with the list "0,1" give 64 item bytes and a file of 28 + 64 + 8 + 3 = 103 bytes: the part count
// sits at 92, the list length at 96 and the list at 100.
std::string Build(const FileLayout& layout) {
  const size_t items = layout.items.size() * static_cast<size_t>(layout.stride);
  // Starting from zero bytes means that header and item gaps that are not written below stay zero.
  std::string out(28 + items + 8 + layout.part_list.size(), '\0');
  Put<int32_t>(out, 0, 28);
  Put<int32_t>(out, 4, static_cast<int32_t>(layout.items.size()));
  Put<int64_t>(out, 8, static_cast<int64_t>(items));
  Put<int32_t>(out, 20, layout.stride);
  // The offset of the part section counts from the start of the items, not of the file: 64 here
  // means byte 92.
  Put<int32_t>(out, 24, static_cast<int32_t>(items));
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const size_t at = 28 + i * layout.stride;
    // Fills the first eight bytes of each item with "abcdefgh", which the parts test looks for in
    // the entry's bytes field.
    for (size_t b = 0; b < 8; ++b) out[at + b] = static_cast<char>('a' + b);
    Put<int32_t>(out, at + 8, layout.items[i].key);
    Put<int64_t>(out, at + 16, layout.items[i].value64);
    Put<int32_t>(out, at + 24, layout.items[i].value32);
  }
  Put<int32_t>(out, 28 + items, layout.part_count);
  Put<int32_t>(out, 28 + items + 4, static_cast<int32_t>(layout.part_list.size()));
  // With an empty list the index equals out.size(), which std::string permits, and nothing is
  // copied.
  std::memcpy(&out[28 + items + 8], layout.part_list.data(), layout.part_list.size());
  return out;
}

std::string PartName(int part) {
  return "shx_" + std::to_string(kStock) + "_" + std::to_string(part) + ".dat.gz";
}
std::string PartPath(int part) { return "/zb/" + std::to_string(kStock) + "/" + PartName(part); }

// Reduces the table to key and value64, so that a whole result can be compared with one expected
// map.
std::map<int32_t, int64_t> Values(const GetZbDataShxRsp& rsp) {
  std::map<int32_t, int64_t> out;
  for (const auto& [key, entry] : rsp.table) out[key] = entry.value64;
  return out;
}

// Fixture for loading part files from the two local hosts into a work/zb folder below the test
// folder. Publish fills the hosts, Load runs one complete request, and Fetches tells which host
// was asked for which part.
class ZbDataTest : public WebStepTest {
 public:
  void SetUp() override {
    WebStepTest::SetUp();
    zb_ = dir_ / "appdata" / "work" / "zb";
    // The CDN text is what the fallback looks for in a URL; the source text stands in for it on
    // the second try.
    cdn_ = UrlOf("IDR_URL_FILE_CDN_DOMAIN_NAME");
    source_ = UrlOf("IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  }
  // Describes a request for part 0 with a fresh identifier. Two calls therefore give different
  // identifiers but the same local path, which the test of simultaneous loads relies on.
  HttpRequestFileInfo Info() {
    HttpRequestFileInfo info;
    info.id = web_->NextRequestId();
    info.fileName = Utf8ToWide(PartName(0));
    info.url = UrlOf("IDR_URL_GET_ZB_DATA", {{"STOCKID", std::to_string(kStock)}, {"FILENAME", PartName(0)}});
    info.localPath = Utf8ToWide((zb_ / PartName(0)).string());
    return info;
  }
  void Publish(int part, const FileLayout& layout) {
    service_->files().Publish(PartPath(part), GzipForTest(Build(layout)));
  }
  // Runs DoGetZbDataShx as a scheduled task and waits for the record with this request's
  // identifier. The path, name and security are checked here, so every caller gets those checks,
  // also when the load fails.
  std::pair<int, GetZbDataShxRsp> Load() {
    RecordCatcher<GetZbDataShxRsp> catcher(GetDataSignalHub()->m_sigGetZbDataShx);
    const HttpRequestFileInfo info = Info();
    DataWeb* web = web_.get();
    const std::wstring cdn = cdn_, source = source_;
    // The lambda holds its own copies of the request and host texts, since it runs apart from this
    // function.
    web->Schedule([web, info, cdn, source] { web->DoGetZbDataShx(info, kStock, cdn, source); });
    auto got = catcher.Wait(info.id);
    EXPECT_EQ(info.localPath, got.second.localPath);
    EXPECT_EQ(info.fileName, got.second.fileName);
    EXPECT_EQ(kStock, got.second.stockId);
    return got;
  }
  // Forgets the requests counted so far, so that each table row starts from zero on both hosts.
  void ClearFetches() {
    service_->files().cdn().ClearRequests();
    service_->files().source().ClearRequests();
  }
  size_t Fetches(FileHost host, int part) { return service_->files().Count(host, PartPath(part)); }
  // Every file below the test folder that lies outside work/zb, except the test's own.
  std::vector<std::string> FilesOutsideZb() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "appdata")) {
      if (!e.is_regular_file()) continue;
      const std::string p = e.path().string();
      // A prefix test. The added slash keeps a neighbour such as work/zb2 from passing as a file
      // inside work/zb.
      if (p.rfind(zb_.string() + "/", 0) != 0) out.push_back(p);
    }
    return out;
  }

  fs::path zb_;
  std::wstring cdn_, source_;
};

TEST_F(ZbDataTest, PartsAreFollowedOnlyAsFarAsTheFirstListedOne) {
  // Key 2 also occurs in part 0 with 101, so a result of 200 shows that the later part wins. The
  // strides 40 and 28 differ from part 0's 32, so each part has to be read by its own header.
  const FileLayout part1{{{2, 200, 20}, {3, 300, 30}}, 40};
  const FileLayout part2{{{9, 900, 90}}, 28};
  // Zeros in the list are passed over and the first other number is fetched: "0,1,2" loads part 1
  // and leaves part 2 alone. With "0,0" or ",1" no further part is fetched; the flag is then 0,
  // yet the two items of part 0 stay in the table.
  struct Case {
    const char* name;
    int32_t part_count;
    const char* list;
    bool cdn_fails;
    int flag;
    std::map<int32_t, int64_t> values;
    size_t part1_fetches, part2_fetches;
  } cases[] = {
      {"OnePart", 1, "", false, 1, {{1, 100}, {2, 101}}, 0, 0},
      {"SecondPart", 2, "0,1", false, 1, {{1, 100}, {2, 200}, {3, 300}}, 1, 0},
      {"OnlyZeros", 2, "0,0", false, 0, {{1, 100}, {2, 101}}, 0, 0},
      {"OnlyTheFirstListed", 3, "0,1,2", false, 1, {{1, 100}, {2, 200}, {3, 300}}, 1, 0},
      {"EmptyFirstPiece", 2, ",1", false, 0, {{1, 100}, {2, 101}}, 0, 0},
      {"SourceServesThePart", 2, "0,1", true, 1, {{1, 100}, {2, 200}, {3, 300}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFetches();
    Publish(0, FileLayout{{{1, 100, 10}, {2, 101, 11}}, 32, c.part_count, c.list});
    Publish(1, part1);
    Publish(2, part2);
    if (c.cdn_fails) {
      ASSERT_TRUE(service_->files().SetMode(PartPath(1), FileHost::kCdn, FileMode::kNotFound));
    }
    auto [ok, rsp] = Load();
    EXPECT_EQ(c.flag, ok);
    EXPECT_EQ(c.values, Values(rsp));
    EXPECT_EQ(1u, Fetches(FileHost::kCdn, 0));
    // When the CDN refuses part 1, the successful fetch is counted at the source instead.
    EXPECT_EQ(c.part1_fetches, Fetches(c.cdn_fails ? FileHost::kSource : FileHost::kCdn, 1));
    EXPECT_EQ(c.part2_fetches, Fetches(FileHost::kCdn, 2) + Fetches(FileHost::kSource, 2));
    if (c.part1_fetches) {
      EXPECT_EQ(20, rsp.table.at(2).value32);
      EXPECT_EQ(0, std::memcmp("abcdefgh", rsp.table.at(2).bytes, 8));
      EXPECT_TRUE(fs::exists(zb_ / "shx_100600000_1.dat"));
    }
    EXPECT_TRUE(fs::exists(zb_ / "shx_100600000_0.dat"));
  }
}

// Shows that the second try depends on the URL: one holding the CDN text is tried at both hosts,
// any other just once.
TEST_F(ZbDataTest, AFileMissingOnBothHostsOrOffTheCdnIsTriedAsTheHostsAllow) {
  auto [ok, rsp] = Load();  // nothing published
  EXPECT_EQ(0, ok);
  EXPECT_TRUE(rsp.table.empty());
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, 0));
  EXPECT_EQ(1u, Fetches(FileHost::kSource, 0));

  // A URL without the CDN host text is tried once.
  HttpRequestFileInfo info = Info();
  info.url = Utf8ToWide(service_->files().BaseUrl(FileHost::kSource)) + L"/zb/none.dat.gz";
  // (Two listeners whose ports begin alike would put the CDN text inside the source URL.)
  if (info.url.find(cdn_) != std::wstring::npos) GTEST_SKIP() << "CDN text inside the source URL";
  EXPECT_FALSE(DownloadFileWithDomainFallback(info, cdn_, source_));
  EXPECT_EQ(1u, service_->files().Count(FileHost::kSource, "/zb/none.dat.gz"));
  EXPECT_EQ(0u, service_->files().Count(FileHost::kCdn, "/zb/none.dat.gz"));
  // The failed first load must not leave a partial archive under the local name.
  EXPECT_FALSE(fs::exists(zb_ / PartName(0)));
}

// Feeds altered files straight to LoadZbDataShxFile, without a download of part 0. Each row
// differs from a sound file in one respect, so it shows which check stops it.
TEST_F(ZbDataTest, HostileFilesLoadOnlyWhatTheChecksAllow) {
  const std::string good = Build(FileLayout{{{1, 100, 10}, {2, 101, 11}}, 32, 2, "0,1"});
  // Returns a copy of the sound file with one field overwritten. The offsets are those Build uses:
  // 0 item start, 4 count, 8 item bytes, 20 stride, 24 part section.
  auto with = [&](size_t at, int64_t value, size_t width) {
    std::string f = good;
    if (width == 4) Put<int32_t>(f, at, static_cast<int32_t>(value));
    else Put<int64_t>(f, at, value);
    return f;
  };
  auto listed = [&](const std::string& list) {
    return Build(FileLayout{{{1, 100, 10}, {2, 101, 11}}, 32, 2, list});
  };
  // Part 1 is there to be fetched in all rows, so a refused list is stopped by the checks and not
  // by an absent file. Its single key 7 brings the sound file to 2 + 1 = 3 items.
  Publish(1, FileLayout{{{7, 700, 70}}, 28});
  // Bad header fields give an empty table; a bad part section or list gives flag 0 but keeps part
  // 0's two items. A count of 3 at stride 32 needs 96 bytes and the item area has 64, and stride
  // 27 cannot hold an item whose last field ends at byte 28.
  struct Case {
    const char* name;
    std::string bytes;
    int flag;
    size_t items;
  } cases[] = {
      {"TenBytes", good.substr(0, 10), 0, 0},
      {"HeaderOnly", good.substr(0, 28), 0, 0},
      {"StrideZero", with(20, 0, 4), 0, 0},
      {"Stride27", with(20, 27, 4), 0, 0},
      {"NegativeCount", with(4, -1, 4), 0, 0},
      {"CountTimesStrideOverflows", with(20, 0x7FFFFFFF, 4).replace(4, 4, std::string("\xFF\xFF\xFF\x7F", 4)), 0, 0},
      {"CountPastTheItemArea", with(4, 3, 4), 0, 0},
      {"DataOffsetPastTheEnd", with(0, 1 << 20, 4), 0, 0},
      {"NegativeDataOffset", with(0, -28, 4), 0, 0},
      {"DataSizePastTheEnd", with(8, INT64_MAX, 8), 0, 0},
      {"PartSectionPastTheEnd", with(24, 1 << 20, 4), 0, 2},
      {"PartListPastTheEnd", with(28 + 64 + 4, 1 << 20, 4), 0, 2},
      {"PartUpTheTree", listed("0,../1"), 0, 2},
      {"PartWithAQuery", listed("1?x"), 0, 2},
      {"FiveDigitPart", listed("12345"), 0, 2},
      {"SoundFile", good, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFetches();
    // The end of each row removes the folder, so it has to be made anew.
    fs::create_directories(zb_);
    const HttpRequestFileInfo info = Info();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(WideToUtf8(info.localPath), std::ios::binary) << GzipForTest(c.bytes);
    GetZbDataShxRsp rsp;
    int ok = 0;
    LoadZbDataShxFile(info, rsp, ok, cdn_, source_);
    EXPECT_EQ(c.flag, ok);
    EXPECT_EQ(c.items, rsp.table.size());
    if (c.flag == 0) {
      // A refused file or part list must not cause a request to either host.
      EXPECT_EQ(0u, service_->files().cdn().RequestCount() + service_->files().source().RequestCount());
    }
    // A part named "../1" would land above work/zb if it were used in a path.
    EXPECT_EQ(std::vector<std::string>(), FilesOutsideZb());
    fs::remove_all(zb_);
  }
}

TEST_F(ZbDataTest, FillKeepsTheLastEntryOfAKeyAndIgnoresImpossibleRuns) {
  const std::string f = Build(FileLayout{{{5, 1, 1}, {6, 2, 2}, {5, 3, 3}}, 28});
  // The items begin right after the 28-byte header.
  const auto* items = reinterpret_cast<const uint8_t*>(f.data() + 28);
  GetZbDataShxRsp rsp;
  // No items, and then a stride one byte too short for an item: both calls must leave the table
  // untouched.
  FillZbDataTable(rsp, items, 0, 28);
  FillZbDataTable(rsp, items, 3, 27);
  EXPECT_TRUE(rsp.table.empty());
  // Key 5 occurs first with 1 and last with 3, and the later entry replaces the earlier one, in
  // value32 too.
  FillZbDataTable(rsp, items, 3, 28);
  EXPECT_EQ((std::map<int32_t, int64_t>{{5, 3}, {6, 2}}), Values(rsp));
  EXPECT_EQ(3, rsp.table.at(5).value32);
}

// Both requests share one local path, so this fails if one load reads or removes a file that the
// other is still writing.
TEST_F(ZbDataTest, TwoLoadsOfOneSecurityAtOnceEachSeeAWholeFile) {
  std::vector<Item> items;
  // 5000 items at stride 32 make 160000 bytes unpacked; a table from a truncated file would show
  // in the item count.
  for (int32_t k = 0; k < 5000; ++k) items.push_back({k, k * 10LL, k});
  const std::string gz = GzipForTest(Build(FileLayout{items, 32}));
  // Each reply pauses between its header and its body, so the two downloads overlap.
  service_->files().cdn().Route(PartPath(0), [gz](const RecordedRequest&) {
    HttpReply r = HttpReply::File(gz);
    r.stall_body = 200ms;
    return r;
  });
  for (int round = 0; round < 3; ++round) {
    RecordCatcher<GetZbDataShxRsp> catcher(GetDataSignalHub()->m_sigGetZbDataShx);
    const HttpRequestFileInfo a = Info(), b = Info();
    DataWeb* web = web_.get();
    const std::wstring cdn = cdn_, source = source_;
    // Both tasks are scheduled before either result is awaited; waiting in between would run them
    // one after the other.
    for (const HttpRequestFileInfo& info : {a, b})
      web->Schedule([web, info, cdn, source] { web->DoGetZbDataShx(info, kStock, cdn, source); });
    // Results are fetched by identifier, so it does not matter which load finishes first.
    for (int64_t id : {a.id, b.id}) {
      auto [ok, rsp] = catcher.Wait(id);
      EXPECT_EQ(1, ok);
      EXPECT_EQ(items.size(), rsp.table.size());
    }
  }
  EXPECT_EQ(std::vector<std::string>(), FilesOutsideZb());
}

}  // namespace
}  // namespace qrvl_testing::web
