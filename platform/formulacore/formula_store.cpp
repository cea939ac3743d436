/*
 * Loads a group's formula file into memory and answers lookups by name, position or id. LoadGroup
 * checks the file, passes its bytes to ReadGroupFile and moves the result into two parallel
 * arrays, where records[i] and stored[i] describe the same formula. The lookups read only those
 * arrays and never trigger a load, so LoadGroup must run first for a group to be found. Problems
 * become report lines, not errors to the caller, who sees just a count.
 */
#include "platform/formulacore/formula_store.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/formulacore/kernel_log.h"

namespace fc {

FormulaStore::FormulaStore(std::string folder) : folder_(std::move(folder)) {}

// Bounds check and load check in one, so callers treat a bad group number and a group not yet
// loaded alike.
const FormulaStore::Group* FormulaStore::Loaded(uint8_t group) const {
  if (group >= kGroupCount || !groups_[group].loaded) return nullptr;
  return &groups_[group];
}

int32_t FormulaStore::LoadGroup(uint8_t group) {
  if (group >= kGroupCount) return -1;
  Group& g = groups_[group];
  if (g.loaded) return g.count;
  // Set before any reading, so a file that is missing, oversized or unreadable leaves an empty
  // group that is not tried again. The id lookup during parsing also passes through this group,
  // and finds nothing because count is still 0.
  g.loaded = true;

  const std::string label = FormatText("group%u.fml", group);
  const std::filesystem::path path = std::filesystem::path(folder_) / "formulas" / label;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return 0;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  std::string bytes;
  if (ec) {
    AddReport(label + ":1: cannot read the file; nothing loaded");
  } else if (size > kMaxGroupFileBytes) {
    // Refused before reading, so an oversized file costs no memory.
    const std::string line =
        label + FormatText(":1: file larger than %zu bytes; nothing loaded", kMaxGroupFileBytes);
    KernelLog(platform::LogLevel::kWarn, line);
    AddReport(line);
    return 0;
  } else {
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      AddReport(label + ":1: cannot read the file; nothing loaded");
      bytes.clear();
    }
  }

  // The callback sees ids of groups loaded earlier, not those in the file being parsed, so which
  // group keeps a contested id can depend on load order.
  ParsedGroupFile parsed =
      ReadGroupFile(bytes, label, group, [this](int32_t id) { return FindById(id) != nullptr; });
  for (const std::string& line : parsed.report) {
    KernelLog(platform::LogLevel::kWarn, line);
    AddReport(line);
  }

  const size_t n = parsed.formulas.size();
  g.count = static_cast<int32_t>(n);
  g.records = std::make_unique<FormulaRecord[]>(n);
  g.stored = std::make_unique<StoredFormula[]>(n);
  for (size_t i = 0; i < n; ++i) {
    ParsedFormula& p = parsed.formulas[i];
    StoredFormula& s = g.stored[i];
    s.explanation = std::move(p.explanation);
    s.params = std::move(p.params);
    s.body = std::move(p.body);
    s.body_line = p.body_line;
    s.file = label;
    g.records[i] = p.record;
    g.records[i].index = static_cast<int32_t>(i);
    // Taken from the string's final home, after the move: a short string may keep its characters
    // inside the object, so a pointer from before it could dangle. Changing s.explanation later
    // would break it too.
    g.records[i].explanation = s.explanation.c_str();
    s.record = &g.records[i];
  }
  g.fragments = std::move(parsed.fragments);
  KernelLog(platform::LogLevel::kInfo, FormatText("%s: %d formulas, %zu fragments", label.c_str(),
                                                  g.count, g.fragments.size()));
  return g.count;
}

const FormulaRecord* FormulaStore::Get(uint8_t group, const char* name) const {
  const Group* g = Loaded(group);
  if (!g || g->count == 0) return nullptr;
  if (!name) return &g->records[0];
  const int32_t index = Find(group, name);
  return index < 0 ? nullptr : &g->records[index];
}

const FormulaRecord* FormulaStore::GetAt(uint8_t group, int32_t index) const {
  const Group* g = Loaded(group);
  if (!g || index < 0 || index >= g->count) return nullptr;
  return &g->records[index];
}

// With duplicate names the lowest index wins.
int32_t FormulaStore::Find(uint8_t group, const char* name) const {
  const Group* g = Loaded(group);
  if (!g || !name) return -1;
  for (int32_t i = 0; i < g->count; ++i) {
    if (std::strcmp(g->records[i].name, name) == 0) return i;
  }
  return -1;
}

int32_t FormulaStore::Count(uint8_t group) const {
  const Group* g = Loaded(group);
  return g ? g->count : 0;
}

// Searches groups in ascending number, skipping those not loaded.
const StoredFormula* FormulaStore::FindById(int32_t id) const {
  for (const Group& g : groups_) {
    for (int32_t i = 0; g.loaded && i < g.count; ++i) {
      if (g.records[i].id == id) return &g.stored[i];
    }
  }
  return nullptr;
}

const StoredFormula* FormulaStore::StoredAt(uint8_t group, int32_t index) const {
  const Group* g = Loaded(group);
  if (!g || index < 0 || index >= g->count) return nullptr;
  return &g->stored[index];
}

// Null means not loaded; a loaded group without fragments gives an empty vector.
const std::vector<ParsedFragment>* FormulaStore::Fragments(uint8_t group) const {
  const Group* g = Loaded(group);
  return g ? &g->fragments : nullptr;
}

}  // namespace fc
