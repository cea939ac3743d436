// The three application objects the main program hands the engine, one per process type.
#pragma once

#include <string>

#include "browser/brovane_app.h"

// The browser process's application (no "type" switch).
class ClientAppBrowser : public CefApp, public CefBrowserProcessHandler {
 public:
  // Appends the plug-in switches, in this order: "--ppapi-out-of-process",
  // "ppapi-flash-version" = kFlashVersion, "ppapi-flash-path" = PluginPath(). The plug-in need
  // not exist; the switches are appended all the same.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

  static constexpr wchar_t kFlashVersion[] = L"49.0.2623.112";
  // The program folder (ending in its separator) + "plugins/49.0.2623.112/pepflashplayer.dll".
  static std::wstring PluginPath();

 private:
  IMPLEMENT_REFCOUNTING(ClientAppBrowser);
};

// A renderer started from the main program: the render-process design of QRVLBrowser, without
// its command-line step.
class ClientAppRenderer : public CBrovaneApp {
 public:
  void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine>) override {}
};

// Any other sub-process type: every callback keeps the engine's default.
class ClientAppOther : public CefApp {
  IMPLEMENT_REFCOUNTING(ClientAppOther);
};
