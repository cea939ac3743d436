/*
 * Collects named reset functions in one list and runs or lists them from a sorted copy, so the
 * order in which static initialisers ran does not matter.
 */
#include "platform/singletons/singleton_resets.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace platform {
namespace {

struct Entry {
  std::string name;
  ResetLayer layer;
  SingletonResets::ResetFunction reset;
};

// Built on first use: joins run from other translation units' static initialisers.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

std::vector<Entry> InOrder() {
  std::vector<Entry> sorted = Entries();
  // Layer 0 sorts first, so the highest layer has the smallest number; names decide within a
  // layer.
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.layer, a.name) < std::tie(b.layer, b.name);
  });
  return sorted;
}

}  // namespace

bool SingletonResets::Join(const char* name, ResetLayer layer, ResetFunction reset) {
  // A null name cannot become a std::string and a null reset cannot be called, so either one drops
  // the entry.
  if (name && reset) Entries().push_back({name, layer, reset});
  return true;
}

void SingletonResets::ResetAll() {
  for (const Entry& entry : InOrder()) entry.reset();
}

std::vector<std::string> SingletonResets::Names() {
  std::vector<std::string> names;
  for (const Entry& entry : InOrder())
    names.push_back(std::to_string(static_cast<int>(entry.layer)) + ":" + entry.name);
  return names;
}

}  // namespace platform
