// The run cache: an entry gives back exactly what was stored under its key, and an entry that is
// short, damaged, overlong or of another key is not served, so the caller makes the content; the
// file sets that the whole-market files are stored as.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/run_cache/file_map_bytes.h"
#include "testing/run_cache/run_cache.h"
#include "testing/run_cache/scratch_run_cache.h"

namespace qrvl_testing {
namespace {

using Files = std::map<std::string, std::string>;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file in |folder|, temporary ones too.
size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Content with every byte value and NULs, long enough to span more than one read.
std::string Content() {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>((i * 7919) & 0xff));
  return bytes;
}

TEST(RunCacheTest, AnEntryGivesBackWhatWasStoredUnderItsKeyOnly) {
  ScratchRunCache scratch;
  const RunCache& cache = scratch.cache();
  EXPECT_FALSE(cache.Load("market day; seed=7").has_value());
  ASSERT_TRUE(cache.Store("market day; seed=7", Content()));
  ASSERT_TRUE(cache.Store("empty", ""));
  EXPECT_EQ(Content(), cache.Load("market day; seed=7").value_or("none"));
  EXPECT_EQ("", cache.Load("empty").value_or("none"));
  EXPECT_FALSE(cache.Load("market day; seed=8").has_value());
  // A second store of a key replaces its entry.
  ASSERT_TRUE(cache.Store("empty", "now full"));
  EXPECT_EQ("now full", cache.Load("empty").value_or("none"));
  EXPECT_EQ(2u, scratch.EntryFiles());
  EXPECT_EQ(2u, FilesIn(scratch.folder()));  // no temporary file is left behind
}

TEST(RunCacheTest, WithoutAFolderNothingIsStoredAndEverythingIsMade) {
  const RunCache none{std::filesystem::path()};
  EXPECT_FALSE(none.enabled());
  EXPECT_FALSE(none.Store("key", "bytes"));
  EXPECT_FALSE(none.Load("key").has_value());
  int made = 0;
  EXPECT_EQ("made", none.LoadOrMake("key", [&] { ++made; return std::string("made"); }));
  EXPECT_EQ("made", none.LoadOrMake("key", [&] { ++made; return std::string("made"); }));
  EXPECT_EQ(2, made);
}

// The variable names the folder only when the run's setup marked it after this program was built:
// a folder that an interrupted run left behind is not read by a program built since.
TEST(RunCacheTest, TheVariableNamesAFolderMarkedAfterTheProgramWasBuilt) {
  const char* before = std::getenv(RunCache::kFolderVariable);
  const std::string kept = before ? before : "";
  const auto built = std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe"));
  struct Case {
    const char* what;
    bool set, marked;
    std::filesystem::file_time_type::duration marked_after_build;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"marked after the build", true, true, std::chrono::hours(1), true},
      {"marked as it was built", true, true, std::chrono::hours(0), true},
      {"marked before the build", true, true, -std::chrono::hours(1), false},
      {"no marker", true, false, {}, false},
      {"variable unset", false, true, std::chrono::hours(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchRunCache scratch;
    if (c.marked) {
      const std::filesystem::path marker = scratch.folder() / RunCache::kRunMarker;
      std::ofstream(marker).put('\n');
      std::filesystem::last_write_time(marker, built + c.marked_after_build);
    }
    if (c.set) {
      setenv(RunCache::kFolderVariable, scratch.folder().c_str(), 1);
    } else {
      unsetenv(RunCache::kFolderVariable);
    }
    const RunCache cache = RunCache::FromEnvironment();
    EXPECT_EQ(c.enabled, cache.enabled());
    EXPECT_EQ(c.enabled, cache.Store("key", "bytes"));
    EXPECT_EQ(c.enabled, scratch.cache().Load("key").has_value());
  }
  setenv(RunCache::kFolderVariable, "", 1);
  EXPECT_FALSE(RunCache::FromEnvironment().enabled());
  if (before) {
    setenv(RunCache::kFolderVariable, kept.c_str(), 1);
  } else {
    unsetenv(RunCache::kFolderVariable);
  }
}

TEST(RunCacheTest, AShortDamagedOrForeignEntryIsNotServedAndIsMadeAgain) {
  const std::string key = "whole-market files; seed=7";
  struct Case {
    const char* what;
    std::function<std::string(const std::string& entry, const RunCache& cache)> damage;
  };
  const std::vector<Case> cases = {
      {"empty file", [](const std::string&, const RunCache&) { return std::string(); }},
      {"cut inside the head", [](const std::string& e, const RunCache&) { return e.substr(0, 20); }},
      {"last byte cut", [](const std::string& e, const RunCache&) { return e.substr(0, e.size() - 1); }},
      {"a byte added", [](const std::string& e, const RunCache&) { return e + "x"; }},
      {"content byte flipped",
       [](std::string e, const RunCache&) {
         e[e.size() / 2] = static_cast<char>(e[e.size() / 2] ^ 0x01);
         return e;
       }},
      {"checksum byte flipped",
       [&key](std::string e, const RunCache&) {
         // magic, key length, key, content length, then the checksum
         const size_t at = 8 + 4 + key.size() + 8;
         e[at] = static_cast<char>(e[at] ^ 0x80);
         return e;
       }},
      {"wrong magic",
       [](std::string e, const RunCache&) {
         e[0] = 'X';
         return e;
       }},
      {"length field past the end",
       [&key](std::string e, const RunCache&) {
         e[8 + 4 + key.size() + 7] = static_cast<char>(0x7f);
         return e;
       }},
      {"key length huge",
       [](std::string e, const RunCache&) {
         e[8 + 3] = static_cast<char>(0x7f);
         return e;
       }},
      {"another key's entry under this name",
       [](const std::string&, const RunCache& cache) {
         cache.Store("another key", Content());
         return ReadFile(cache.EntryPath("another key"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchRunCache scratch;
    const RunCache& cache = scratch.cache();
    ASSERT_TRUE(cache.Store(key, Content()));
    const std::string entry = ReadFile(cache.EntryPath(key));
    WriteFile(cache.EntryPath(key), c.damage(entry, cache));
    EXPECT_FALSE(cache.Load(key).has_value());
    int made = 0;
    EXPECT_EQ(Content(), cache.LoadOrMake(key, [&] { ++made; return Content(); }));
    EXPECT_EQ(1, made);
    // The made content is stored whole again for the next reader.
    EXPECT_EQ(entry, ReadFile(cache.EntryPath(key)));
    EXPECT_EQ(Content(), cache.Load(key).value_or("none"));
  }
}

TEST(RunCacheTest, ReadersBesideWritersOfOneKeySeeAWholeEntryOrNone) {
  ScratchRunCache scratch;
  const RunCache& cache = scratch.cache();
  const std::string key = "market day; seed=7";
  std::atomic<int> wrong{0}, seen{0}, unstored{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 40; ++i) unstored += !cache.Store(key, Content());
    });
    threads.emplace_back([&] {
      for (int i = 0; i < 40; ++i) {
        if (std::optional<std::string> got = cache.Load(key)) {
          ++seen;
          if (*got != Content()) ++wrong;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, wrong.load());
  // Writers racing on one key each write a file of their own: none loses its rename.
  EXPECT_EQ(0, unstored.load());
  EXPECT_EQ(Content(), cache.Load(key).value_or("none"));
  EXPECT_EQ(1u, scratch.EntryFiles());
  EXPECT_EQ(1u, FilesIn(scratch.folder()));
}

// The test processes of one run store the same key at once. Forked writers start from the same
// count of their stores, so only the process tells their temporary files apart.
TEST(RunCacheTest, ProcessesStoringOneKeyAtOnceLeaveOneWholeEntry) {
  ScratchRunCache scratch;
  const RunCache& cache = scratch.cache();
  const std::string key = "market day; seed=7";
  const std::string content = Content();
  constexpr int kProcesses = 4;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
      // 1: a store failed; 2: a load gave other bytes.
      int status = 0;
      for (int i = 0; i < 40; ++i) {
        if (!cache.Store(key, content)) status |= 1;
        if (std::optional<std::string> got = cache.Load(key); got && *got != content) status |= 2;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a store failed, 2: a load gave other bytes";
  }
  EXPECT_EQ(content, cache.Load(key).value_or("none"));
  EXPECT_EQ(1u, FilesIn(scratch.folder()));
}

TEST(FileMapBytesTest, ASetComesBackWholeAndACutOrPaddedOneNotAtAll) {
  const Files files = {
      {"SecurityInfo.dat.gz", Content()}, {"empty.txt", ""}, {std::string("nul\0name", 8), std::string(3, '\0')}};
  const std::string bytes = FileMapBytes(files);
  EXPECT_EQ(files, FileMapFromBytes(bytes).value_or(Files{}));
  EXPECT_EQ(Files{}, FileMapFromBytes(FileMapBytes({})).value_or(files));
  for (size_t cut : {size_t{0}, size_t{3}, size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(FileMapFromBytes(bytes.substr(0, cut)).has_value());
  }
  EXPECT_FALSE(FileMapFromBytes(bytes + '\0').has_value());
  // A count far beyond what the bytes hold is refused before anything is sized from it.
  std::string huge = bytes;
  huge[3] = static_cast<char>(0x7f);
  EXPECT_FALSE(FileMapFromBytes(huge).has_value());
}

}  // namespace
}  // namespace qrvl_testing
