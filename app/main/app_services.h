// The process-wide services the application object starts, stops and releases, as one table
// of calls that the entry file fills. A slot left empty is a service not built yet: its step
// logs "not built" at INFO and the sequence goes on. Tests fill the table with recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class IMainWndDestroyHandler;

struct AppServices {
  // Start steps, in the order Init runs them. A false result stops the start.
  std::function<bool(bool clear_cache)> initialize_cef;  // browser engine
  std::function<bool()> netfw_init;                       // network-framework adapter
  std::function<bool()> push_init;                        // push service
  std::function<bool()> zbmgr_init;                       // indicator manager
  std::function<void()> load_shortcut;                    // hot keys 0..30
  std::function<bool()> multiscreen_init;                 // multi-screen manager
  std::function<bool()> config_manager_init;              // remote configuration

  // Release steps, in the order Uninit runs them.
  std::function<void()> close_cef_window;      // WM_CLOSE to the engine's hidden window
  std::function<void()> cef_shutdown;
  std::function<void()> netfw_uninit;
  std::function<void()> push_disconnect_login;  // message centre off the user-login signal

  // Shut-down order, run when the main window is gone.
  std::function<void()> stop_web_client;         // queued requests dropped, running ones awaited
                                                 // (again in Uninit, before netfw_uninit)
  std::function<void()> stop_watchlist;          // watch-list manager: sends and takes nothing more
  std::function<void()> drop_global_data_mgr;    // data-file updater's connections
  std::function<void()> data_center_uninit;      // quote service
  std::function<void()> drop_server_manager;     // server choice saved, manager deleted
  std::function<void()> drop_shortcut_mgr;       // hot-key atoms deleted, manager deleted
  std::function<void()> drop_multiscreen;        // off the login signal, deleted

  // The whole UI (login, main window, message loop). Empty: Run returns at once.
  std::function<void(IMainWndDestroyHandler* destroy_handler)> run_ui;

  // Free bytes available to the user on the disk of a path; false when unknown.
  std::function<bool(const std::wstring& path, uint64_t* free_bytes)> disk_free;
  // Shows the low-disk box (no owner, warning icon, OK) and returns once it is closed.
  std::function<void(const std::wstring& text, const std::wstring& caption)> show_warning;
  // The per-user application-data folder (ends with a separator).
  std::wstring app_data_dir;
};
