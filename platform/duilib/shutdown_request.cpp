#include "platform/duilib/shutdown_request.h"

#include <atomic>

namespace DuiLib {
namespace {
std::atomic<bool> g_requested{false};
}  // namespace

void RequestModalShutdown() { g_requested.store(true, std::memory_order_release); }
bool ModalShutdownRequested() { return g_requested.load(std::memory_order_acquire); }
void ResetModalShutdownForTesting() { g_requested.store(false, std::memory_order_release); }

}  // namespace DuiLib
