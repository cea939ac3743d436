// The single-stock panel's load lines of a web page, which web controls take as their load
// callbacks (URL, load record, user data): a failure at ERROR, loading at INFO and a finished
// load at DEBUG, each with the address redacted. They change nothing else.
//
// Thread safety: any thread (they only log).
#pragma once

#include <string>

namespace cefrel {
struct LoadStateRecord;
}

void OnSingleStockWebLoadError(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
void OnSingleStockWebLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
void OnSingleStockWebLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
