/*
 * Turns a folder's directory entries into layout names and, in the other direction, a layout name
 * into its file path. Sub-folders append to the same vector as their parent, so their names land
 * where the sub-folder itself sorts. Sorting is done on the native bytes of the encoded file
 * names, before decoding, so the result need not be alphabetical by layout name.
 */
#include "app/windows/layouts/layout_folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "base/text/string_util.h"
#include "base/util/native_path.h"

namespace multi_screen {
namespace {

// Sub-folders named like layout files are searched too; the depth is capped so that a folder
// tree that loops cannot recurse for ever.
constexpr int kMaxLayoutFolderDepth = 8;

bool EndsWithXml(const std::string& name) {
  static const char kSuffix[] = ".xml";
  if (name.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[name.size() - 4 + i])) != kSuffix[i]) return false;
  }
  return true;
}

void ListLayoutFolderAt(const std::string& folder, int depth, std::vector<std::wstring>* names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  // Entries are gathered and the directory closed before any recursion, so nested folders do not
  // hold several handles open.
  std::vector<std::string> entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || !EndsWithXml(name)) continue;
    entries.push_back(name);
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    const std::string full = folder + entry;
    struct stat st;
    // lstat does not follow links, so a linked folder is not descended into.
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (depth < kMaxLayoutFolderDepth) ListLayoutFolderAt(full + "/", depth + 1, names);
      continue;
    }
    const std::wstring stem = FromNativePath(entry.substr(0, entry.rfind('.')));
    std::wstring name;
    if (!DecodeNameFromPath(stem, name)) return;
    names->push_back(name);
  }
}

}  // namespace

std::wstring LayoutFilePath(const std::wstring& folder, const std::wstring& name) {
  std::wstring stem;
  // An empty stem would give a file called ".xml", which the listing skips as a dot name.
  if (!EncodeNameForPath(name, stem) || stem.empty()) return std::wstring();
  return folder + stem + L".xml";
}

void ListLayoutFolder(const std::wstring& folder, std::vector<std::wstring>* names) {
  std::string native = ToNativePath(folder);
  if (!native.empty() && native.back() != '/') native += '/';
  ListLayoutFolderAt(native, 0, names);
}

}  // namespace multi_screen
