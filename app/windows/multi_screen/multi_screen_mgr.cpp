#include "app/windows/multi_screen/multi_screen_mgr.h"

namespace {
MultiScreenMgr* g_multi_screen_mgr = nullptr;
}  // namespace

MultiScreenMgr* MultiScreenMgr::GetInstance() { return g_multi_screen_mgr; }

void MultiScreenMgr::SetInstance(MultiScreenMgr* manager) { g_multi_screen_mgr = manager; }
