/*
 * Keeps one set of hooks under a mutex and hands out copies, so callers run them without holding
 * the lock.
 */
#include "shell/netfw_adapter/netfw_adapter_hooks.h"

#include <mutex>

namespace netfw {
namespace {
std::mutex g_mutex;
NetfwAdapterHooks g_hooks;
}  // namespace

void SetNetfwAdapterHooks(NetfwAdapterHooks hooks) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hooks = std::move(hooks);
}

NetfwAdapterHooks GetNetfwAdapterHooks() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_hooks;
}

}  // namespace netfw
