// Arbitrary bytes as a downloaded archive: the extraction never writes outside its folder and
// never writes more than its cap, whatever the entries' names, sizes and compressed bodies say.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/global_data_mgr/safe_zip_extract.h"
#include "base/text/encoding.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kCap = 1 << 20;

const fs::path& Sandbox() {
  static const fs::path dir = [] {
    char pattern[] = "/tmp/qrvl_fuzz_zip_XXXXXX";
    return fs::path(mkdtemp(pattern) ? pattern : "/tmp/qrvl_fuzz_zip");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path sandbox = Sandbox();
  const fs::path out = sandbox / "a" / "b" / "out";
  std::error_code ec;
  fs::remove_all(sandbox, ec);
  fs::create_directories(out, ec);
  const fs::path archive = sandbox / "in.zip";
  {
    std::ofstream file(archive, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ExtractZipSafely(Utf8ToWide(archive.string()), Utf8ToWide(out.string() + "/"), kCap);  // a folder ends in '/'
  // Everything in the sandbox besides the archive and the folders down to `out` lies below
  // `out`, and the files there add up to the cap at most.
  uint64_t total = 0;
  for (auto it = fs::recursive_directory_iterator(sandbox, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path path = it->path();
    if (path == archive || path == sandbox / "a" || path == sandbox / "a" / "b" || path == out) continue;
    // Outside `out` means a first step "..": a name such as "..+a.txt" inside it is fine.
    const fs::path relative = path.lexically_relative(out);
    if (relative.empty() || *relative.begin() == "..") std::abort();
    if (it->is_symlink(ec)) std::abort();
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  if (total > kCap) std::abort();
  return 0;
}
