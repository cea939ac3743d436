// The registry of native child windows (native_child.h).
#include "platform/native_child.h"

#include <map>
#include <mutex>

namespace platform::native_child {
namespace {

// Maps windows to a listener and the xid last published for them, all under one mutex. Register
// starts an entry at xid 0 and replaces an earlier one. Publish stores a changed xid and tells the
// listener, and XidOf gives 0 for an unknown window.
struct Entry {
  Listener listener;
  unsigned long xid = 0;
};

std::mutex& Mu() {
  static std::mutex mu;
  return mu;
}
std::map<HWND, Entry>& Table() {
  static auto* table = new std::map<HWND, Entry>;  // windows may unregister during exit
  return *table;
}

}  // namespace

void Register(HWND window, Listener listener) {
  std::lock_guard<std::mutex> lock(Mu());
  Table()[window] = Entry{std::move(listener), 0};
}

void Unregister(HWND window) {
  std::lock_guard<std::mutex> lock(Mu());
  Table().erase(window);
}

std::vector<HWND> Registered() {
  std::lock_guard<std::mutex> lock(Mu());
  std::vector<HWND> out;
  for (auto& [w, e] : Table()) out.push_back(w);
  return out;
}

void Publish(HWND window, unsigned long xid) {
  Listener listener;
  {
    // The listener is copied here and called after the lock is released, so it may call back into
    // the registry. An unknown window or an unchanged xid notifies nobody.
    std::lock_guard<std::mutex> lock(Mu());
    auto it = Table().find(window);
    if (it == Table().end() || it->second.xid == xid) return;
    it->second.xid = xid;
    listener = it->second.listener;
  }
  if (listener) listener(window, xid);
}

unsigned long XidOf(HWND window) {
  std::lock_guard<std::mutex> lock(Mu());
  auto it = Table().find(window);
  return it == Table().end() ? 0 : it->second.xid;
}

}  // namespace platform::native_child
