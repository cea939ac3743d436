// What a bench that builds whole pages needs around them, set up as the program does: the skin
// folder and the string bundle, and a UI loop with a logic thread registered as the program's,
// torn down in the order the singletons expect. PageLoops is a scene's last member: it is torn
// down right after the scene's destructor has destroyed its windows, and before the paint manager
// goes. Also the plain sort the pages' own sorts are set beside.
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <vector>

#include "UIlib.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"
#include "platform/singletons/singleton_resets.h"

namespace qrvl_bench {

inline void LoadSkinAndStrings() {
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(QRVL_SOURCE_DIR "/res/skin").c_str());
  std::ifstream in(QRVL_SOURCE_DIR "/res/skin/i18n/string_bundle.xml");
  std::stringstream text;
  text << in.rdbuf();
  DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str());
}

class PageLoops {
 public:
  PageLoops() {
    async_task::AppLoops::ResetForTesting();
    loop_ = std::make_unique<async_task::MessageLoopForUI>();
    logic_ = std::make_unique<async_task::Thread>("logic_thread");
    logic_->Start();
    async_task::AppLoops::Register(loop_.get(), logic_.get());
  }
  ~PageLoops() {
    async_task::AppLoops::ClearLoops();
    logic_->Stop();
    platform::SingletonResets::ResetAll();
    loop_.reset();
    async_task::AppLoops::ResetForTesting();
  }
  PageLoops(const PageLoops&) = delete;
  PageLoops& operator=(const PageLoops&) = delete;

 private:
  std::unique_ptr<async_task::MessageLoopForUI> loop_;
  std::unique_ptr<async_task::Thread> logic_;
};

// Row numbers ordered by |keys|, largest first, ties in row order.
inline void PlainSortDescending(const std::vector<double>& keys, std::vector<int>& order) {
  order.resize(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] > keys[b]; });
}

}  // namespace qrvl_bench
