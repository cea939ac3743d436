// The list file: which tracked files a cycle hands to the web client, and how the file query's
// three answer forms are taken.
#include "app/global_data_mgr/tests/updater_fixture.h"
#include "data_center/tests/log_lines.h"
#include "win32/profile.h"

namespace global_data_mgr_testing {
namespace {

const std::string kSec = "SecurityInfo.dat.gz";
const std::string kStat = "stat_summary.dat.gz";
const std::string kMd5A = "0123456789abcdef0123456789abcdef";
const std::string kMd5B = "fedcba9876543210fedcba9876543210";

// A cycle opens with a single query, for the list itself from position 0. The recorded MD5s must
// then number as many as the tracked files.
TEST_F(UpdaterTest, CycleAsksForTheListFileInRawPieces) {
  StartCycle();
  ASSERT_EQ(1u, queries_.size());
  EXPECT_EQ("data_file_list.xml", queries_[0].sFileName);
  EXPECT_EQ(0, queries_[0].iPos);
  EXPECT_EQ(20480, queries_[0].iLen);
  EXPECT_TRUE(queries_[0].bRawFile);
  EXPECT_EQ(GlobalDataMgr::TrackedFiles().size(), mgr_->recorded_md5s().size());
}

// All cases run on one manager, so a cycle has to look at the recorded MD5s and the folder afresh:
// what an earlier case left in memory would give wrong downloads in a later one.
TEST_F(UpdaterTest, ListDecidesWhatIsDownloaded) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> recorded;  // md5config.ini
    std::vector<std::string> present;                           // files in data/TEMP
    std::string list;
    std::map<std::string, std::string> want;  // name -> ID handed to the web client
  };
  const std::vector<Case> cases = {
      {"first run, unknown name ignored", {}, {},
       ListFile(Entry(kSec, kMd5A) + Entry(kStat, kMd5B) + Entry("other.dat.gz", kMd5A)),
       {{kSec, kMd5A}, {kStat, kMd5B}}},
      {"recorded and present", {{kSec, kMd5A}}, {kSec}, ListFile(Entry(kSec, kMd5A)), {}},
      {"upper-case ID is the same MD5", {{kSec, kMd5A}}, {kSec},
       ListFile(Entry(kSec, "0123456789ABCDEF0123456789ABCDEF")), {}},
      {"deleted file fetched again", {{kSec, kMd5A}}, {}, ListFile(Entry(kSec, kMd5A)),
       {{kSec, kMd5A}}},
      {"later entry of one name wins", {}, {}, ListFile(Entry(kSec, kMd5A) + Entry(kSec, kMd5B)),
       {{kSec, kMd5B}}},
      {"not well formed", {}, {}, "<DataFiles><FileInfo><Name>" + kSec + "</Name>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Temp());
    fs::create_directories(Temp());
    fs::remove(Block() / "md5config.ini");
    for (const auto& r : c.recorded) {
      WritePrivateProfileStringW(Utf8ToWide(r.first).c_str(), L"md5", Utf8ToWide(r.second).c_str(),
                                 mgr_->md5_file().c_str());
    }
    // The content does not hash to the recorded MD5. The file still counts as current, so the
    // decision rests on the record and on the file being there, not on hashing it.
    for (const std::string& name : c.present) WriteText(Temp() / name, "x");
    downloads_.clear();
    const int32_t id = StartCycle();
    Answer(id, c.list);
    // The list is stored as received before it is judged: even the one that is not well formed
    // lands on disk, though it leads to no download.
    EXPECT_EQ(c.list, ReadText(Temp() / "data_file_list.xml"));
    EXPECT_TRUE(mgr_->pending_files().empty());
    std::map<std::string, std::string> got;
    if (!downloads_.empty()) {
      for (const auto& e : downloads_.back()) got[WideToUtf8(e.first)] = WideToUtf8(e.second.ID);
    }
    // With nothing to fetch the web client must not be called at all; comparing only the maps
    // would let a call with an empty map pass.
    EXPECT_EQ(c.want.empty(), downloads_.empty());
    EXPECT_EQ(c.want, got);
  }
}

TEST_F(UpdaterTest, AnswerFormsOfTheFileQuery) {
  const std::string piece(20480, 'p');
  const std::string list = ListFile(Entry(kSec, kMd5A));
  // A list in two pieces: the second is asked for right after the first.
  int32_t id = StartCycle();
  // Blanks fill the list up to exactly 20480 bytes, a full piece, since a shorter one marked as
  // having more to come is refused, as the second case below shows.
  Answer(id, piece.substr(0, 0) + list + std::string(20480 - list.size(), ' '), true, true);
  ASSERT_EQ(2u, queries_.size());
  EXPECT_EQ(20480, queries_[1].iPos);
  EXPECT_EQ("data_file_list.xml", queries_[1].sFileName);
  // The second piece is answered under its own request id. The XML comment keeps the joined text
  // well formed, so the entry of the first piece still leads to one download.
  Answer(ids_.back(), "<!-- end -->");
  // The closing comment is 12 bytes long, so the joined file has 20492.
  EXPECT_EQ(20480u + 12u, fs::file_size(Temp() / "data_file_list.xml"));
  EXPECT_EQ(1u, downloads_.size());

  struct Case {
    const char* what;
    std::string bytes;
    bool changed, more;
    int32_t code;
    bool earlier_cycle;
    size_t want_pending, want_queries;
    const char* want_log;  // null: the answer leaves no line
  };
  // The first two answers end the query: nothing stays pending and no further piece is asked for.
  // The last two are passed over without a line, and the current request goes on waiting, hence
  // one pending file.
  const std::vector<Case> cases = {
      {"no change", "ignored", false, false, 0, false, 0, 1,
       "GetBlockFile|no change|data_file_list.xml"},
      {"short continuation", std::string(100, 'x'), true, true, 0, false, 0, 1,
       "[GlobalDataMgr::GetFileHandleData] GetFileHandleData fail,filename:data_file_list.xml,"
       "ans.vBuf.size():100"},
      {"error code", list, true, false, 5, false, 1, 1, nullptr},
      {"earlier cycle", list, true, false, 0, true, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_center_testing::LogLines log;
    // The two-piece list above left this file behind; without removing it the check that nothing
    // was stored would fail.
    fs::remove(Temp() / "data_file_list.xml");
    queries_.clear();
    downloads_.clear();
    const int32_t current = StartCycle();
    // The id just below the current one plays the request of an earlier cycle.
    Answer(c.earlier_cycle ? current - 1 : current, c.bytes, c.changed, c.more, c.code);
    EXPECT_EQ(c.want_pending, mgr_->pending_files().size());
    EXPECT_EQ(c.want_queries, queries_.size());
    EXPECT_FALSE(fs::exists(Temp() / "data_file_list.xml"));
    EXPECT_TRUE(downloads_.empty());
    const std::vector<std::string> lines = log.Lines();
    size_t file_lines = 0;
    // Counting lines, besides looking for the text, catches an answer that logs twice or one that
    // should have stayed silent.
    for (const std::string& line : lines) file_lines += line.find("GetFileHandleData") != std::string::npos;
    EXPECT_EQ(c.want_log ? 1u : 0u, file_lines);
    if (c.want_log) {
      EXPECT_TRUE(log.Contains(c.want_log));
    }
  }
}

// The first piece fits with 20480 bytes; the second would bring the total to 40960, above 30000.
// The whole file is given up, including the piece already received, and its request is no longer
// pending.
TEST_F(UpdaterTest, PiecesBeyondTheCapAreDropped) {
  GlobalDataMgr::Settings().max_received_file_bytes = 30000;
  const int32_t id = StartCycle();
  Answer(id, std::string(20480, 'a'), true, true);
  Answer(ids_.back(), std::string(20480, 'b'));
  EXPECT_TRUE(mgr_->pending_files().empty());
  EXPECT_FALSE(fs::exists(Temp() / "data_file_list.xml"));
}

}  // namespace
}  // namespace global_data_mgr_testing
