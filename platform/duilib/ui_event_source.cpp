#include "ui_defines.h"

namespace DuiLib {

void CEventSource::Add(const void* id, Fn fn) {
  for (const auto& it : items_)
    if (it.id == id) return;
  items_.push_back({id, std::move(fn)});
}

void CEventSource::Remove(const void* id) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->id == id) {
      items_.erase(it);
      return;
    }
  }
}

bool CEventSource::operator()(void* param) {
  if (items_.empty()) return true;  // most controls have no delegate: no copy for them
  // Copy so a delegate may detach itself (or others) while the event runs.
  std::vector<Item> items = items_;
  for (auto& it : items)
    if (!it.fn(param)) return false;
  return true;
}

CEventSource& CEventSource::operator+=(bool (*fn)(void*)) {
  Add(reinterpret_cast<const void*>(fn), fn);
  return *this;
}

CEventSource& CEventSource::operator-=(bool (*fn)(void*)) {
  Remove(reinterpret_cast<const void*>(fn));
  return *this;
}

}  // namespace DuiLib
