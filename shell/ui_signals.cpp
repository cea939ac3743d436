/*
 * Holds the shared signals and the window-to-handler map as function-local statics, so each exists
 * from its first use whatever the order of static initialisation. A signal getter returns a
 * reference to its one object, while the map's functions go through registry(), which creates the
 * map and checks the thread before giving access.
 */
#include "shell/ui_signals.h"

#include <map>

#include "platform/threading/thread_checker.h"

sigslot::signal1<int>& GetUserLoginSignal() {
  static sigslot::signal1<int> signal;
  return signal;
}

sigslot::signal2<bool&, bool&>& GetMainWndCloseQuerySignal() {
  static sigslot::signal2<bool&, bool&> signal;
  return signal;
}

sigslot::signal0<>& GetAppExitSignal() {
  static sigslot::signal0<> signal;
  return signal;
}

sigslot::signal2<int, HWND>& GetMainWndStateSignal() {
  static sigslot::signal2<int, HWND> signal;
  return signal;
}

sigslot::signal1<int>& GetMiniWndStateSignal() {
  static sigslot::signal1<int> signal;
  return signal;
}

sigslot::signal2<int32_t, const std::wstring&>& GetLevel2LoginSignal() {
  static sigslot::signal2<int32_t, const std::wstring&> signal;
  return signal;
}

namespace {

struct Registry {
  std::map<HWND, global::IPageTagHandler*> handlers;
  global::IPageTagHandler* default_handler = nullptr;
  platform::ThreadChecker thread_checker;  // the UI thread, which first uses the registry
};

// Leaked on purpose: windows may unregister during static destruction.
Registry& registry() {
  static Registry* instance = new Registry;
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(instance->thread_checker);
  return *instance;
}

}  // namespace

global::IPageTagHandler* FindPageTagHandler(HWND window) {
  Registry& r = registry();
  // Tested after the registry call, so the thread check covers a null window too.
  if (!window) return nullptr;
  // Unlike operator[], find leaves no null entry behind for an unknown window.
  auto it = r.handlers.find(window);
  return it == r.handlers.end() ? nullptr : it->second;
}

void RegisterPageTagHandler(HWND window, global::IPageTagHandler* handler) {
  Registry& r = registry();
  if (!window || !handler) return;
  r.handlers[window] = handler;
}

void UnRegisterPageTagHandler(HWND window) { registry().handlers.erase(window); }

global::IPageTagHandler* GetDefaultPageTagHandler() { return registry().default_handler; }

void SetDefaultPageTagHandler(global::IPageTagHandler* handler) { registry().default_handler = handler; }
