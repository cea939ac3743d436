// The narrow (ANSI = GBK) ShellExecute forms over the wide ones.
#include <string>

#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/shell.h"

namespace {

struct Wide {
  explicit Wide(LPCSTR text) : null(text == nullptr) {
    if (!text) return;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    value.assign(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, &value[0], n);
  }
  LPCWSTR get() const { return null ? nullptr : value.c_str(); }
  bool null;
  std::wstring value;
};

}  // namespace

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd) {
  const Wide verb(lpOperation), file(lpFile), params(lpParameters), dir(lpDirectory);
  return ShellExecuteW(hwnd, verb.get(), file.get(), params.get(), dir.get(), nShowCmd);
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (!info || info->cbSize < sizeof(SHELLEXECUTEINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Wide verb(info->lpVerb), file(info->lpFile), params(info->lpParameters),
      dir(info->lpDirectory);
  SHELLEXECUTEINFOW w{};
  w.cbSize = sizeof w;
  w.fMask = info->fMask;
  w.hwnd = info->hwnd;
  w.lpVerb = verb.get();
  w.lpFile = file.get();
  w.lpParameters = params.get();
  w.lpDirectory = dir.get();
  w.nShow = info->nShow;
  BOOL ok = ShellExecuteExW(&w);
  info->hInstApp = w.hInstApp;
  info->hProcess = w.hProcess;
  return ok;
}
