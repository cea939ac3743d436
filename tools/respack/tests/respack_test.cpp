/*
 * Runs the packer named by RESPACK_EXE as a child process and judges it by its exit code and the
 * files it leaves. The fixture gives each test a fresh temporary tree; a test adds inputs with
 * Write, starts the tool with Run and reads the output back as raw bytes or through minizip. One
 * group packs a resource folder with --rcdata folders, the other recovers a zip from the source
 * that --embed generates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <minizip/unzip.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every entry of a zip, name -> bytes.
std::map<std::string, std::string> Entries(const std::string& path) {
  std::map<std::string, std::string> out;
  unzFile zf = unzOpen64(path.c_str());
  // A path that does not open as a zip gives an empty map, so a missing pack shows up as missing
  // entries.
  if (!zf) return out;
  for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
    char name[256];
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zf, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
    unzOpenCurrentFile(zf);
    if (!bytes.empty()) unzReadCurrentFile(zf, &bytes[0], static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zf);
    out[name] = bytes;
  }
  unzClose(zf);
  return out;
}

class RespackTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, which is why the template is a writable array and
  // not a literal.
  void SetUp() override {
    char tmpl[] = "/tmp/qrvl_respack_tool_XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(dir_ + "/res/skin");
    fs::create_directories(dir_ + "/res/rcdata");
    fs::create_directories(dir_ + "/gen");
    Write("res/skin/index.xml", "<Res/>");
    Write("res/rcdata/2001.bin", "from-res");
    // The literal is split after \x4E because a hex escape would otherwise swallow the A as
    // another digit. The explicit length of 8 keeps the NUL bytes, at which a plain C string would
    // end.
    Write("gen/105.bin", std::string("\xFF\xFE\x00\x4E" "A\0\n\0", 8));
    Write("gen/107.txt", "readings");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // tool starts. The parent folder must already exist.
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(dir_ + "/" + rel, std::ios::binary) << bytes;
  }
  // The tool's exit code.
  int Run(const std::string& args) {
    std::string cmd = std::string(RESPACK_EXE) + " " + args + " 2>/dev/null";
    // std::system returns a wait status, not the exit code, so it has to be unpacked. An abnormal
    // end becomes -1, which no test expects.
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir_;
};

TEST_F(RespackTest, GeneratedFolderIsPackedBesideResAndTheBytesRepeat) {
  ASSERT_EQ(Run(dir_ + "/res " + dir_ + "/a.pak --rcdata " + dir_ + "/gen"), 0);
  std::map<std::string, std::string> entries = Entries(dir_ + "/a.pak");
  EXPECT_EQ(entries["RCDATA/2001"], "from-res");
  EXPECT_EQ(entries["RCDATA/105"], std::string("\xFF\xFE\x00\x4E" "A\0\n\0", 8));
  EXPECT_EQ(entries["RCDATA/107"], "readings");
  EXPECT_EQ(entries.count("ZIPRES/IDR_ZIPRES1"), 1u);

  // Regenerated tables (new file times, same bytes) give the same pack.
  fs::last_write_time(dir_ + "/gen/105.bin", fs::file_time_type::clock::now() - std::chrono::hours(30));
  ASSERT_EQ(Run(dir_ + "/res " + dir_ + "/b.pak --rcdata " + dir_ + "/gen"), 0);
  std::string a = ReadAll(dir_ + "/a.pak");
  // ReadAll gives an empty string for an unreadable file, so without this check two missing packs
  // would compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadAll(dir_ + "/b.pak"));
}

TEST_F(RespackTest, BadSecondInputFailsWithoutWritingThePack) {
  // The cases expect 1 for folders that cannot be packed and 2 for a malformed command line.
  struct Case {
    const char* what;
    std::string args;
    int exit_code;
  } cases[] = {
      {"id in both folders", "--rcdata " + dir_ + "/gen --rcdata " + dir_ + "/gen", 1},
      {"missing folder", "--rcdata " + dir_ + "/nowhere", 1},
      {"flag without folder", "--rcdata", 2},
      {"unknown flag", "--icons " + dir_ + "/gen", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(dir_ + "/res " + dir_ + "/out.pak " + c.args), c.exit_code) << c.what;
    EXPECT_FALSE(fs::exists(dir_ + "/out.pak")) << c.what;
  }
  // Same id as gen/105.bin under another extension, so the clash is between ids and not file
  // names. It is written after the loop so that it cannot be the reason an earlier case fails.
  Write("res/rcdata/105.dat", "clash");
  EXPECT_EQ(Run(dir_ + "/res " + dir_ + "/out.pak --rcdata " + dir_ + "/gen"), 1);
  EXPECT_FALSE(fs::exists(dir_ + "/out.pak"));
}

}  // namespace

namespace {

// The bytes a generated source defines, read back from its number list.
std::string EmbeddedBytes(const std::string& source) {
  std::string bytes;
  const size_t open = source.find("[] = {");
  const size_t close = source.find("};", open);
  if (open == std::string::npos || close == std::string::npos) return bytes;
  // 6 is the length of the opening marker: in "[] = {80,75,};" open is 0 and close is 12, which
  // leaves "80,75,".
  std::istringstream numbers(source.substr(open + 6, close - open - 6));
  std::string item;
  // Pieces without a digit, such as the line break after a trailing comma, are skipped because
  // std::stoi would throw on them.
  while (std::getline(numbers, item, ','))
    if (item.find_first_of("0123456789") != std::string::npos) bytes.push_back(static_cast<char>(std::stoi(item)));
  return bytes;
}

TEST_F(RespackTest, EmbedWritesTheFolderAsAZipInASource) {
  fs::create_directories(dir_ + "/skin/util");
  Write("skin/main.xml", "<Window/>");
  Write("skin/util/bk.png", std::string("\x89PNG\0\x01", 6));
  ASSERT_EQ(Run("--embed " + dir_ + "/skin " + dir_ + "/skin.cpp kSkin"), 0);
  const std::string source = ReadAll(dir_ + "/skin.cpp");
  EXPECT_NE(source.find("namespace embedded_resources"), std::string::npos);
  const std::string zip = EmbeddedBytes(source);
  EXPECT_NE(source.find("const std::size_t kSkinSize = " + std::to_string(zip.size()) + ";"), std::string::npos);
  Write("back.zip", zip);
  const std::map<std::string, std::string> entries = Entries(dir_ + "/back.zip");
  // Comparing whole maps also catches surplus entries, and pins names relative to the embedded
  // folder with forward slashes.
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"main.xml", "<Window/>"},
                                                         {"util/bk.png", std::string("\x89PNG\0\x01", 6)}}));
  EXPECT_EQ(Run("--embed " + dir_ + "/skin " + dir_ + "/x.cpp"), 2) << "the name is missing";
  EXPECT_EQ(Run("--embed " + dir_ + "/nowhere " + dir_ + "/y.cpp kSkin"), 1);
  EXPECT_FALSE(fs::exists(dir_ + "/y.cpp"));
}

}  // namespace
