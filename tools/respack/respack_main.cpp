// respack: builds the resource pack from the res/ folder.
//   respack <res-folder> <output.pak> [--rcdata <folder>]...
//   respack --embed <folder> <output.cpp> <name>
// The second form zips one folder and writes it as a C++ source that defines the byte array
// `name` and `name`Size in namespace embedded_resources: how a program carries its own skin.
// The pack is a stored zip: ZIPRES/IDR_ZIPRES1 (res/skin zipped), RCDATA/<id> (res/rcdata/<id>.*,
// and res/update zipped as RCDATA/161) and ICON/<id> (res/icons/<id>.ico). Each --rcdata folder
// adds its files <id>.* as RCDATA/<id> too: that is how tables made at build time get in. An id
// given twice is an error rather than a silent pick. The same inputs give the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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

// Adds the top-level files <id>.* of `folder` as TYPE/<id>. A missing folder adds nothing unless
// `required`; false with `error` set when the folder cannot be read or an id is already packed.
bool AddFolderEntries(const std::string& folder, const std::string& type, bool required,
                      std::map<std::string, std::string>* pack, std::string* error) {
  std::map<std::string, std::string> files;
  if (!required && !std::filesystem::is_directory(folder)) return true;
  if (!respack::CollectFiles(folder, &files, error)) return false;
  for (const auto& f : files) {
    if (f.first.find('/') != std::string::npos) continue;
    std::string key = type + "/" + std::filesystem::path(f.first).stem().string();
    if (!pack->emplace(key, f.second).second) {
      *error = key + " is given twice (again by " + folder + "/" + f.first + ")";
      return false;
    }
  }
  return true;
}

// Writes `bytes` as the definitions of embedded_resources::`name` and `name`Size.
bool WriteEmbeddedSource(const std::string& path, const std::string& name, const std::string& bytes,
                         std::string* error) {
  std::ostringstream src;
  src << "// Made by respack --embed at build time.\n#include <cstddef>\n\nnamespace embedded_resources {\n\n"
      << "extern const unsigned char " << name << "[];\nextern const std::size_t " << name << "Size;\n"
      << "const unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i)
    src << (i % 20 == 0 ? "\n   " : "") << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  src << "\n};\nconst std::size_t " << name << "Size = " << bytes.size() << ";\n\n}  // namespace embedded_resources\n";
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << src.str();
    if (!out.good()) {
      *error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) *error = "cannot move " + tmp + " into place: " + ec.message();
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--embed") {
    std::string bytes, error;
    if (argc != 5) {
      std::fprintf(stderr, "usage: respack --embed <folder> <output.cpp> <name>\n");
      return 2;
    }
    if (!ZipFolderToBytes(argv[2], std::string(argv[3]) + ".zip.tmp", &bytes, &error) ||
        !WriteEmbeddedSource(argv[3], argv[4], bytes, &error)) {
      std::fprintf(stderr, "respack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  std::vector<std::string> rcdata_folders;
  bool usage_ok = argc >= 3;
  for (int i = 3; usage_ok && i < argc; i += 2) {
    usage_ok = i + 1 < argc && std::string(argv[i]) == "--rcdata";
    if (usage_ok) rcdata_folders.push_back(argv[i + 1]);
  }
  if (!usage_ok) {
    std::fprintf(stderr, "usage: respack <res-folder> <output.pak> [--rcdata <folder>]...\n");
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
  bool added = AddFolderEntries(res + "/rcdata", "RCDATA", false, &pack, &error) &&
               AddFolderEntries(res + "/icons", "ICON", false, &pack, &error);
  for (size_t i = 0; added && i < rcdata_folders.size(); ++i)
    added = AddFolderEntries(rcdata_folders[i], "RCDATA", true, &pack, &error);
  if (!added) {
    std::fprintf(stderr, "respack: %s\n", error.c_str());
    return 1;
  }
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
