// libFuzzer entry for the two configuration formats read from disk: a registry hive file and
// an INI file (any encoding). The first byte picks the format. Both are parsed, queried,
// edited and written back; a hive written back must parse again without a bad line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/kernel/profile_file.h"
#include "platform/win32/kernel/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    int bad = 0;
    std::unique_ptr<platform::registry::Key> root = platform::registry::ParseHive(bytes, &bad);
    if (!root) return 0;
    bool created = false;
    root->Create(L"Software\\Quorvel\\Fuzz", &created);
    root->Find(L"software\\quorvel");
    const std::string written = platform::registry::SerializeHive(*root);
    int bad_again = 0;
    platform::registry::ParseHive(written, &bad_again);
    if (bad_again != 0) std::abort();
    return 0;
  }
  platform::profile::IniFile ini = platform::profile::IniFile::Parse(bytes);
  const std::vector<std::wstring> sections = ini.SectionNames();
  for (const std::wstring& section : sections) {
    std::vector<std::wstring> keys, entries;
    ini.Keys(section, &keys);
    ini.Entries(section, &entries);
    for (const std::wstring& key : keys) {
      std::wstring value;
      ini.Get(section, key, &value);
    }
  }
  ini.Set(sections.empty() ? L"hqserver" : sections[0], L"logindeadline", L"15");
  if (!sections.empty()) ini.DeleteKey(sections[0], L"total");
  if (sections.size() > 1) ini.DeleteSection(sections[1]);
  const std::string written = ini.Serialize();
  platform::profile::IniFile::Parse(written);
  return 0;
}
