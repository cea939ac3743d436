// The narrow (ANSI = GBK) ShellExecute forms over the wide ones.
#include <string>

#include "ansi_argument.h"
#include "win32/errors.h"
#include "win32/shell.h"

namespace {

using Wide = platform::kernel::AnsiArgument;

}  // namespace

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd) {
  // Named locals, not temporaries, hold the converted text, because the wide call works on the
  // pointers from get().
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
  // The wide call checks this against its own structure, so the caller's cbSize is not passed on.
  w.cbSize = sizeof w;
  w.fMask = info->fMask;
  w.hwnd = info->hwnd;
  w.lpVerb = verb.get();
  w.lpFile = file.get();
  w.lpParameters = params.get();
  w.lpDirectory = dir.get();
  w.nShow = info->nShow;
  BOOL ok = ShellExecuteExW(&w);
  // Copied back on failure too, since hInstApp then holds the result code and hProcess is null.
  info->hInstApp = w.hInstApp;
  info->hProcess = w.hProcess;
  return ok;
}
