/*
 * Keeps two independent tables of page creators, one by numeric type and one by class name.
 * Registering adds an entry only if the key is free, lookup returns a copy of the creator or an
 * empty one, and ScopedPageRegistration undoes its own registration when it ends.
 */
#include "panels/market/kit/page_registry.h"

#include <map>
#include <utility>

namespace page_kit {

namespace {

// Built on the first call, so registrations made during static initialisation in other files find
// it ready.
std::map<uint16_t, MarketPageCreator>& Creators() {
  static std::map<uint16_t, MarketPageCreator> creators;
  return creators;
}

std::map<std::string, MarketPageCreator>& ClassCreators() {
  static std::map<std::string, MarketPageCreator> creators;
  return creators;
}

}  // namespace

bool RegisterClassCreator(const std::string& page_class, MarketPageCreator creator) {
  if (!creator) return false;
  return ClassCreators().emplace(page_class, std::move(creator)).second;
}

void UnregisterClassCreator(const std::string& page_class) { ClassCreators().erase(page_class); }

MarketPageCreator RegisteredClassCreator(const std::string& page_class) {
  auto it = ClassCreators().find(page_class);
  return it == ClassCreators().end() ? MarketPageCreator() : it->second;
}

bool RegisterPageCreator(uint16_t type, MarketPageCreator creator) {
  if (!creator) return false;
  // emplace leaves an existing entry alone; second is false then.
  return Creators().emplace(type, std::move(creator)).second;
}

void UnregisterPageCreator(uint16_t type) { Creators().erase(type); }

MarketPageCreator RegisteredPageCreator(uint16_t type) {
  auto it = Creators().find(type);
  return it == Creators().end() ? MarketPageCreator() : it->second;
}

ScopedPageRegistration::ScopedPageRegistration(uint16_t type, MarketPageCreator creator)
    : type_(type), registered_(RegisterPageCreator(type, std::move(creator))) {}

ScopedPageRegistration::~ScopedPageRegistration() {
  // A refused registration must not erase the creator that was there first.
  if (registered_) UnregisterPageCreator(type_);
}

}  // namespace page_kit
