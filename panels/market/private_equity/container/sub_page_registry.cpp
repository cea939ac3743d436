/*
 * Keeps one creator per type in a process-wide table that refuses to overwrite a filled slot, so
 * replacing a creator takes an unregister first.
 */
#include "panels/market/private_equity/container/sub_page_registry.h"

#include <array>
#include <utility>

namespace private_equity {

namespace {

// A local static is built on first use, so registrations from static initialisers work in any
// order.
std::array<SubPageMaker, kSubPageCount>& Creators() {
  static std::array<SubPageMaker, kSubPageCount> creators;
  return creators;
}

bool InRange(int32_t type) { return type >= 0 && type < kSubPageCount; }

}  // namespace

bool RegisterSubPage(int32_t type, SubPageMaker creator) {
  if (!InRange(type) || !creator || Creators()[static_cast<size_t>(type)]) return false;
  Creators()[static_cast<size_t>(type)] = std::move(creator);
  return true;
}

void UnregisterSubPage(int32_t type) {
  if (InRange(type)) Creators()[static_cast<size_t>(type)] = nullptr;
}

SubPageMaker SubPageMakerOf(int32_t type) {
  return InRange(type) ? Creators()[static_cast<size_t>(type)] : nullptr;
}

ScopedSubPage::ScopedSubPage(int32_t type, SubPageMaker creator)
    : type_(type), registered_(RegisterSubPage(type, std::move(creator))) {}

ScopedSubPage::~ScopedSubPage() {
  // A refused scope must not remove the creator that held the type before it.
  if (registered_) UnregisterSubPage(type_);
}

}  // namespace private_equity
