// Storing received files (LZMA, zip archives from outside) and recording what the web client
// downloaded, verified and imported.
#include <minizip/zip.h>

#include <cstdlib>

#include "app/global_data_mgr/tests/updater_fixture.h"
#include "data_center/datacenter_signal.h"
#include "win32/profile.h"

extern "C" {
#include <lzma/LzmaEnc.h>
}

namespace global_data_mgr_testing {
namespace {

// The first argument is the allocator object that the LZMA library passes along; malloc has no use
// for it.
void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* p) { std::free(p); }
ISzAlloc g_alloc = {Alloc, Free};

// Gives the 5 property bytes followed by the compressed stream, with no length field. The 1024
// spare bytes leave room for short or incompressible input: for the 17 characters of "block
// definitions" the buffer has 1041 bytes, 1036 of them for the stream.
std::vector<uint8_t> Lzma(const std::string& plain) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  std::vector<uint8_t> out(plain.size() + 1024);
  SizeT dest_len = out.size() - LZMA_PROPS_SIZE;
  SizeT props_size = LZMA_PROPS_SIZE;
  // dest_len goes in as the room available and comes back as the bytes used. The 1 after the
  // properties size asks for an end mark, which lets a decoder find the end without being told the
  // length.
  EXPECT_EQ(SZ_OK, LzmaEncode(out.data() + LZMA_PROPS_SIZE, &dest_len,
                              reinterpret_cast<const Byte*>(plain.data()), plain.size(), &props,
                              out.data(), &props_size, 1, nullptr, &g_alloc, &g_alloc));
  out.resize(LZMA_PROPS_SIZE + dest_len);
  return out;
}

// minizip writes to a file here, so the archive is built at the scratch path and read back. Entry
// names are stored just as given, which is how names such as "../x" get into an archive.
std::vector<uint8_t> Zip(const fs::path& scratch,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(scratch.string().c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(nullptr, zip);
  for (const auto& e : entries) {
    zip_fileinfo info = {};
    EXPECT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, e.first.c_str(), &info, nullptr, 0, nullptr, 0,
                                          nullptr, Z_DEFLATED, 9));
    zipWriteInFileInZip(zip, e.second.data(), static_cast<unsigned>(e.second.size()));
    zipCloseFileInZip(zip);
  }
  // Closing writes the central directory, without which the archive is incomplete, so it has to
  // come before the file is read.
  zipClose(zip, nullptr);
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(UpdaterTest, LzmaFileIsDecodedIntoTheBlockFolder) {
  EXPECT_TRUE(mgr_->UpdateFile(L"blocks.dat", true, Lzma("block definitions")));
  EXPECT_EQ("block definitions", ReadText(Block() / "blocks.dat"));
  // Three bytes are fewer than the 5 property bytes an LZMA file begins with.
  const std::vector<uint8_t> junk = {1, 2, 3};
  EXPECT_FALSE(mgr_->UpdateFile(L"junk.dat", true, junk));
  EXPECT_FALSE(fs::exists(Block() / "junk.dat"));
}

// Refused entries do not fail the archive: UpdateFile still returns true and the remaining entries
// are unpacked.
TEST_F(UpdaterTest, ZipEntriesStayInsideTheBlockFolder) {
  const fs::path scratch = dir_ / "scratch.zip";
  const auto archive = Zip(scratch, {{"../x", "escape"},
                                     {"/abs_x", "absolute"},
                                     {"c:evil", "drive"},
                                     {"sub/../../y", "escape"},
                                     {"sub/ok.txt", "inside"}});
  EXPECT_TRUE(mgr_->UpdateFile(L"pack.zip", false, archive));
  EXPECT_EQ("inside", ReadText(Block() / "sub" / "ok.txt"));
  EXPECT_FALSE(fs::exists(Block().parent_path() / "x"));
  EXPECT_FALSE(fs::exists(Block().parent_path().parent_path() / "y"));
  EXPECT_FALSE(fs::exists("/abs_x"));
  // A colon is an ordinary character in a Linux file name, so this entry would land inside the
  // folder if it were not refused.
  EXPECT_FALSE(fs::exists(Block() / "c:evil"));

  // A bomb: far more inflated bytes than the cap allows; nothing past the cap is written.
  GlobalDataMgr::Settings().max_zip_total_bytes = 1 << 20;
  fs::remove(scratch);
  // The cap is 1,048,576 bytes and big.bin inflates to 4,194,304. Zeros compress so well that the
  // archive stays under 65,536 bytes, so its own size gives no hint. small.txt comes first and
  // fits, so it must still be written.
  const auto bomb = Zip(scratch, {{"small.txt", "fine"}, {"big.bin", std::string(4 << 20, '\0')}});
  EXPECT_LT(bomb.size(), 64u << 10);
  EXPECT_TRUE(mgr_->UpdateFile(L"bomb.zip", false, bomb));
  EXPECT_EQ("fine", ReadText(Block() / "small.txt"));
  EXPECT_FALSE(fs::exists(Block() / "big.bin"));
}

// Covers a name that climbs out, one with a subfolder, the parent folder itself and an empty name.
// Each must be refused whatever the bytes are.
TEST_F(UpdaterTest, NamesThatLeaveTheFolderAreRefused) {
  const std::vector<uint8_t> bytes = {'a'};
  for (const wchar_t* name : {L"../escape.gz", L"sub/x.gz", L"..", L""}) {
    SCOPED_TRACE(WideToUtf8(name));
    EXPECT_FALSE(mgr_->UpdateFile(name, false, bytes));
  }
  EXPECT_FALSE(fs::exists(Temp().parent_path() / "escape.gz"));
}

struct CodeTableListener : sigslot::has_slots<sigslot::multi_threaded_local> {
  void On(const RegCodes_ans& ans, const RegCodes_req& req, const ResultMsg& result) {
    ++count;
    market = ans.shtMarket;
    flag = ans.shtFlag;
    req_market = req.market;
    code = result.code;
  }
  // The starting values differ from what the test expects (-1, 1, -1 and 0), so the checks cannot
  // pass unless On() ran.
  int count = 0, market = 0, flag = 0, req_market = 0, code = -1;
};

TEST_F(UpdaterTest, DownloadResultsAreRecordedAndAnnounced) {
  CodeTableListener listener;
  data_center::GetMarketCodesSignal().connect(&listener, &CodeTableListener::On);
  // One MD5 is in upper case and one in lower case; both must be recorded in lower case.
  data_web_signal::FileResultMap results = {
      {L"SecurityInfo.dat.gz", L"0123456789ABCDEF0123456789ABCDEF"},
      {L"stat_summary.dat.gz", L"fedcba9876543210fedcba9876543210"}};
  // The first argument is 0, yet both entries must be recorded, so recording follows the map and
  // not this flag.
  mgr_->OnDownloadStaticFiles(0, results);
  wchar_t buffer[260] = {0};
  GetPrivateProfileStringW(L"SecurityInfo.dat.gz", L"md5", L"", buffer, 260, mgr_->md5_file().c_str());
  EXPECT_EQ(L"0123456789abcdef0123456789abcdef", std::wstring(buffer));
  GetPrivateProfileStringW(L"stat_summary.dat.gz", L"md5", L"", buffer, 260, mgr_->md5_file().c_str());
  EXPECT_EQ(L"fedcba9876543210fedcba9876543210", std::wstring(buffer));
  // Two files were recorded but only one notice is sent, since it goes with the security master
  // and not with each file.
  EXPECT_EQ(1, listener.count);
  EXPECT_EQ(-1, listener.market);
  EXPECT_EQ(1, listener.flag);
  EXPECT_EQ(-1, listener.req_market);
  EXPECT_EQ(0, listener.code);

  // Without the security master no notice; with nothing nothing is written.
  mgr_->OnDownloadStaticFiles(1, {{L"stat_summary.dat.gz", L"00000000000000000000000000000000"}});
  EXPECT_EQ(1, listener.count);
  // Taken after the summary's MD5 was replaced, so the comparison below covers just the call with
  // an empty map.
  const std::string before = ReadText(Block() / "md5config.ini");
  mgr_->OnDownloadStaticFiles(1, {});
  EXPECT_EQ(before, ReadText(Block() / "md5config.ini"));
  EXPECT_EQ(1, listener.count);
  listener.disconnect_all();
}

}  // namespace
}  // namespace global_data_mgr_testing
