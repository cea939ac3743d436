/*
 * Adds the Flash plug-in switches to the browser process's command line, with a plug-in path built
 * from the running program's folder.
 */
#include "browser/client_apps.h"

#include <windows.h>

std::wstring ClientAppBrowser::PluginPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  const size_t cut = folder.find_last_of(L"/\\");
  // Keeps the separator: "/opt/app/prog" gives "/opt/app/". Without a separator the folder is
  // empty and the plug-in path becomes relative.
  folder = cut == std::wstring::npos ? std::wstring() : folder.substr(0, cut + 1);
  return folder + L"plugins/" + kFlashVersion + L"/pepflashplayer.dll";
}

void ClientAppBrowser::OnBeforeCommandLineProcessing(const CefString&,
                                                     CefRefPtr<CefCommandLine> command_line) {
  command_line->AppendSwitch(L"--ppapi-out-of-process");
  command_line->AppendSwitchWithValue(L"ppapi-flash-version", kFlashVersion);
  command_line->AppendSwitchWithValue(L"ppapi-flash-path", PluginPath());
}
