/*
 * Holds the watch page's creator in a function-local static, so it is ready whenever first used;
 * an empty one makes OnTabPageShown return false.
 */
#include "app/windows/mini/panel/mini_watch_page.h"

#include <utility>

namespace mini_wnd {

namespace {
WatchPageCreator& InstalledWatchPageCreator() {
  static WatchPageCreator creator;
  return creator;
}
}  // namespace

WatchPageCreator SetWatchPageCreator(WatchPageCreator creator) {
  return std::exchange(InstalledWatchPageCreator(), std::move(creator));
}

const WatchPageCreator& GetWatchPageCreator() { return InstalledWatchPageCreator(); }

}  // namespace mini_wnd
