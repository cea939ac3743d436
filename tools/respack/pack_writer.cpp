#include "pack_writer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <minizip/zip.h>

namespace respack {

bool WriteZip(const std::string& path, const std::map<std::string, std::string>& entries, bool deflate,
              std::string* error) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) {
    *error = "cannot create " + path;
    return false;
  }
  bool ok = true;
  for (const auto& e : entries) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;  // the earliest DOS date; every entry gets the same
    info.tmz_date.tm_mday = 1;
    info.dosDate = 0;
    int rc = zipOpenNewFileInZip3_64(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     deflate ? Z_DEFLATED : 0, deflate ? 9 : 0, 0, -MAX_WBITS,
                                     DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     e.second.size() >= 0xffffffffu ? 1 : 0);
    if (rc != ZIP_OK ||
        zipWriteInFileInZip(zf, e.second.data(), static_cast<unsigned>(e.second.size())) != ZIP_OK ||
        zipCloseFileInZip(zf) != ZIP_OK) {
      *error = "cannot write entry " + e.first;
      ok = false;
      break;
    }
  }
  if (zipClose(zf, nullptr) != ZIP_OK && ok) {
    *error = "cannot finish " + path;
    ok = false;
  }
  return ok;
}

bool CollectFiles(const std::string& dir, std::map<std::string, std::string>* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    *error = "not a folder: " + dir;
    return false;
  }
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) {
      *error = "cannot read " + it->path().string();
      return false;
    }
    (*out)[fs::relative(it->path(), dir).generic_string()] = ss.str();
  }
  if (ec) {
    *error = "cannot list " + dir + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace respack
