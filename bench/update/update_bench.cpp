// Targets: the file hash at 0.8 times or more of the throughput of OpenSSL's MD5 over the same
// file, read the way a caller would (1 MiB reads into EVP_DigestUpdate), so both pay the same I/O
// (a time ratio of at most 1.25); the 3,000-entry list read and compared in under 50 ms, warm.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "bench/common/median_reporter.h"
#include "tools/update/update_list.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBigFile = 256u << 20;
constexpr int kListEntries = 3000;
constexpr size_t kSmallFile = 4096;

std::string Payload(size_t size, unsigned seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 131 + seed + (i >> 12));
  return s;
}

// One scratch folder for the run, removed at exit. The name is never destroyed: the exit handler
// runs after the destructors of statics made before it registered, this one among them.
const std::string& Scratch() {
  static const std::string* const dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qrvl-update-bench-XXXXXX").string();
    auto* made = new std::string(::mkdtemp(pattern.data()) ? pattern : std::string());
    std::atexit([] {
      std::error_code ec;
      if (!Scratch().empty()) fs::remove_all(Scratch(), ec);
    });
    return made;
  }();
  return *dir;
}

const std::string& BigBytes() {
  static const std::string bytes = Payload(kBigFile, 7);
  return bytes;
}

const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = Scratch() + "/big.bin";
    std::ofstream(p, std::ios::binary) << BigBytes();
    return p;
  }();
  return path;
}

void BM_FileMd5(benchmark::State& state) {
  const std::string& path = BigFile();
  uint32_t words[4];
  uint64_t size = 0;
  for (auto _ : state) {
    if (!update::FileMd5Words(path, words, &size)) state.SkipWithError("cannot read the file");
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}
BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond);

void BM_OpenSslMd5File(benchmark::State& state) {
  const std::string& path = BigFile();
  std::vector<unsigned char> buffer(1u << 20);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("cannot read the file");
      break;
    }
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) EVP_DigestUpdate(ctx, buffer.data(), n);
    std::fclose(f);
    EVP_DigestFinal_ex(ctx, digest, &len);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigFile));
}
BENCHMARK(BM_OpenSslMd5File)->Unit(benchmark::kMillisecond);

// md5.txt of kListEntries current 4 KiB files in an installation.
const std::string& ListText() {
  static const std::string text = [] {
    std::string list;
    for (int i = 0; i < kListEntries; ++i) {
      const std::string rel = "/bin/f" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".dll";
      const std::string bytes = Payload(kSmallFile, static_cast<unsigned>(i));
      fs::create_directories(fs::path(Scratch() + "/install" + rel).parent_path());
      std::ofstream(Scratch() + "/install" + rel, std::ios::binary) << bytes;
      uint32_t words[4];
      uint64_t size = 0;
      update::FileMd5Words(Scratch() + "/install" + rel, words, &size);
      char line[128];
      std::snprintf(line, sizeof(line), "%08x%08x%08x%08x\t%08x%08x\t", words[0], words[1], words[2], words[3],
                    static_cast<unsigned>(size >> 32), static_cast<unsigned>(size));
      std::string path = rel;
      for (char& c : path)
        if (c == '/') c = '\\';
      list += line + path + "\r\n";
    }
    return list;
  }();
  return text;
}

void BM_ParseAndCompareList(benchmark::State& state) {
  const std::string& text = ListText();
  const std::wstring install = Utf8ToWide(Scratch() + "/install");
  const std::wstring cache = Utf8ToWide(Scratch() + "/cache");
  std::mutex lock;
  for (auto _ : state) {
    update::UpdateFileList list;
    update::ParseMd5Text(text, &list);
    const int missing = update::CompareFileList(install, cache, &list, lock);
    if (missing != 0) state.SkipWithError("the installation's files do not match");
    benchmark::DoNotOptimize(missing);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kListEntries));
}
BENCHMARK(BM_ParseAndCompareList)->Unit(benchmark::kMillisecond);

// Real time: the hash reads its file, which the thread's CPU time would leave out.
class UpdateReporter : public qrvl_bench::MedianReporter {
 public:
  UpdateReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (HavePair("BM_FileMd5", "BM_OpenSslMd5File")) {
      const double ratio = Time("BM_FileMd5") / Time("BM_OpenSslMd5File");
      std::printf("MD5 of a 256 MiB file, medians of %d runs: ours %.1f %s, OpenSSL over the same file %.1f %s, "
                  "ratio %.2fx (target <= 1.25x)\n",
                  Runs("BM_FileMd5"), Time("BM_FileMd5"), Unit("BM_FileMd5").c_str(),
                  Time("BM_OpenSslMd5File"), Unit("BM_OpenSslMd5File").c_str(), ratio);
    }
    if (Has("BM_ParseAndCompareList"))
      std::printf("3,000-entry list read and compared: %.1f %s (target < 50 ms)\n", Time("BM_ParseAndCompareList"),
                  Unit("BM_ParseAndCompareList").c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  UpdateReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
