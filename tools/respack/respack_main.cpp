// respack: builds the resource pack from the res/ folder.
//   respack <res-folder> <output.pak>
// The pack is a stored zip: ZIPRES/IDR_ZIPRES1 (res/skin zipped), RCDATA/<id> (res/rcdata/<id>.*,
// and res/update zipped as RCDATA/161) and ICON/<id> (res/icons/<id>.ico). The same inputs give
// the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pack_writer.h"

namespace {

bool ZipFolderToBytes(const std::string& folder, const std::string& tmp, std::string* bytes,
                      std::string* error) {
  std::map<std::string, std::string> files;
  if (!respack::CollectFiles(folder, &files, error)) return false;
  if (!respack::WriteZip(tmp, files, true, error)) return false;
  std::ifstream in(tmp, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  *bytes = ss.str();
  std::filesystem::remove(tmp);
  return true;
}

void AddFolderEntries(const std::string& folder, const std::string& type,
                      std::map<std::string, std::string>* pack) {
  std::map<std::string, std::string> files;
  std::string ignored;
  if (!std::filesystem::is_directory(folder) || !respack::CollectFiles(folder, &files, &ignored)) return;
  for (const auto& f : files) {
    if (f.first.find('/') != std::string::npos) continue;
    std::string id = std::filesystem::path(f.first).stem().string();
    (*pack)[type + "/" + id] = f.second;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: respack <res-folder> <output.pak>\n");
    return 2;
  }
  std::string res = argv[1], out = argv[2], error;
  std::map<std::string, std::string> pack;
  std::string skin;
  if (!ZipFolderToBytes(res + "/skin", out + ".skin.tmp", &skin, &error)) {
    std::fprintf(stderr, "respack: %s\n", error.c_str());
    return 1;
  }
  pack["ZIPRES/IDR_ZIPRES1"] = skin;
  if (std::filesystem::is_directory(res + "/update")) {
    std::string update;
    if (!ZipFolderToBytes(res + "/update", out + ".update.tmp", &update, &error)) {
      std::fprintf(stderr, "respack: %s\n", error.c_str());
      return 1;
    }
    pack["RCDATA/161"] = update;
  }
  AddFolderEntries(res + "/rcdata", "RCDATA", &pack);
  AddFolderEntries(res + "/icons", "ICON", &pack);
  std::string tmp = out + ".tmp";
  if (!respack::WriteZip(tmp, pack, false, &error)) {
    std::fprintf(stderr, "respack: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "respack: cannot move %s into place: %s\n", tmp.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
