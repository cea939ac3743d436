// pinyin_tables: writes the program's two pinyin resources from the Unihan readings.
//   pinyin_tables <Unihan_Readings.txt[.bz2]> <out-folder>
// makes <out-folder>/105.bin (initials) and <out-folder>/107.bin (readings), each written to a
// temporary file first and renamed into place, so an interrupted run leaves no half table that
// a later build would pack.
#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "unihan_readings.h"

namespace {

bool ReadAll(const std::string& path, std::string* text) {
  bool bz2 = path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[1 << 16];
  bool ok = true;
  if (!bz2) {
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text->append(buf, n);
    ok = !std::ferror(f);
  } else {
    int err = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
    while (err == BZ_OK) {
      int n = BZ2_bzRead(&err, bz, buf, sizeof(buf));
      if ((err == BZ_OK || err == BZ_STREAM_END) && n > 0) text->append(buf, static_cast<size_t>(n));
    }
    ok = err == BZ_STREAM_END;
    int close_err = BZ_OK;
    BZ2_bzReadClose(&close_err, bz);
  }
  std::fclose(f);
  return ok;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pinyin_tables <Unihan_Readings.txt[.bz2]> <out-folder>\n");
    return 2;
  }
  std::string text;
  if (!ReadAll(argv[1], &text)) {
    std::fprintf(stderr, "pinyin_tables: cannot read %s\n", argv[1]);
    return 1;
  }
  pinyin_tables::ReadingCollector collector;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    collector.AddLine(text.substr(start, end - start));
    start = end + 1;
  }
  std::string initials = collector.InitialsResource(), readings = collector.ReadingsResource();
  // A source without a single reading would ship tables that find nothing: fail the build.
  if (readings.size() <= 2) {
    std::fprintf(stderr, "pinyin_tables: no Mandarin readings in %s\n", argv[1]);
    return 1;
  }
  std::filesystem::path out = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (!WriteFile(out / "105.bin", initials) || !WriteFile(out / "107.bin", readings)) {
    std::fprintf(stderr, "pinyin_tables: cannot write into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
