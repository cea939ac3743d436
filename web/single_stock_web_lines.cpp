/*
 * Turns a page load's three stages into panel log lines that give the address and nothing more:
 * the load record is left unread, so a failure line carries no error code.
 */
#include "web/single_stock_web_lines.h"

#include "src/logmgr/fw_log.h"

void OnSingleStockWebLoadError(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogError(L"[SingleStockPanel] failed to load url[%s].", fw::log::RedactUrl(url));
}

void OnSingleStockWebLoading(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogInfo(L"[SingleStockPanel] loading url[%s].", fw::log::RedactUrl(url));
}

void OnSingleStockWebLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord&, void*) {
  fw::log::LogDebug(L"[SingleStockPanel] success to load url[%s].", fw::log::RedactUrl(url));
}
