#pragma once
// What the network framework's adapter needs of layers above it, installed by those layers at
// start-up: the user-login signal of the application shell, the login object's velk id, and
// the message centre's user-changed notice. The adapter never includes their headers; an
// unset hook simply does nothing (or gives an empty text).
//
// Thread safety: SetNetfwAdapterHooks and GetNetfwAdapterHooks are safe from any thread; the
// hooks themselves run on the thread that calls them (the main / UI thread).

#include <functional>
#include <string>

namespace netfw {

struct NetfwAdapterHooks {
  // Connects the slot to the process-wide user-login signal; returns what disconnects it.
  std::function<std::function<void()>(std::function<void(int&)> slot)> connect_login_signal;
  // The logged-in user's velk id, as the login object holds it.
  std::function<std::wstring()> velk_id;
  // Tells the message centre that the user changed (it calls its observers in order).
  std::function<void()> notify_user_changed;
};

void SetNetfwAdapterHooks(NetfwAdapterHooks hooks);
NetfwAdapterHooks GetNetfwAdapterHooks();

}  // namespace netfw
