/*
 * Moves layout records between files and the store's public fields. Load parses a file into
 * |records| and Save writes out whatever |records| holds at that moment, so callers change the
 * records between the two. Both set |path| before anything can fail. The name lists are filled
 * independently of the records, through ListLayoutFolder.
 */
#include "app/windows/layouts/layout_from_xml.h"

#include <sys/stat.h>

#include <utility>

#include "app/windows/layouts/layout_file_text.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "base/files/app_paths.h"
#include "base/logging/log.h"
#include "base/util/native_path.h"
#include "base/xml/xml_file.h"

namespace multi_screen {

LayoutFromXml::LayoutFromXml(std::wstring system_folder) : system_folder_(std::move(system_folder)) {}

void LayoutFromXml::LoadSystemLayouts() {
  if (system_layouts_listed) return;
  // Set before listing, so a missing or empty folder is not tried again.
  system_layouts_listed = true;
  if (system_folder_.empty()) system_folder_ = GetHomeDir() + L"config/systemlayout/";
  ListLayoutFolder(system_folder_, &system_layouts.names);
}

bool LayoutFromXml::Load(const std::wstring& file_path) {
  records.clear();
  path = file_path;
  struct stat st;
  if (::stat(ToNativePath(file_path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Checked before reading, so an oversized file never reaches memory. A file of exactly 1048576
  // bytes still passes.
  if (static_cast<unsigned long long>(st.st_size) > kMaxLayoutFileBytes) {
    base::logging::LogError(L"window layout %s is %d bytes, more than a layout can be; not read", file_path,
                            static_cast<long long>(st.st_size));
    return false;
  }
  std::wstring text;
  if (!ReadTextFileUtf8(file_path, &text)) return false;
  bool truncated = false;
  if (!ParseLayoutFileText(text, &records, &truncated)) return false;
  if (truncated) {
    base::logging::LogError(L"window layout %s holds more than %d windows; the rest are left out", file_path,
                            static_cast<int>(kMaxLayoutWindows));
  }
  return true;
}

bool LayoutFromXml::Save(const std::wstring& name, const std::wstring& file_path) {
  path = file_path;
  std::wstring status;
  // An empty path short-circuits the write, and |status| is then logged empty.
  if (file_path.empty() || !WriteTextFileUtf8(file_path, BuildLayoutFileText(name, records), &status)) {
    base::logging::LogError(L"saving window layout %s to %s failed: %s", name, file_path, status);
    return false;
  }
  return true;
}

void LayoutFromXml::LoadUserLayouts(const std::wstring& folder) {
  user_layouts.names.clear();
  ListLayoutFolder(folder, &user_layouts.names);
}

}  // namespace multi_screen
