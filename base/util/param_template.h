// URL templates: "$NAME$" stands for a named value, "$$" for one '$', "$n<" ... "$>" mark a
// segment tagged n. A short-lived value on the caller's stack; not shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TemplateSegment {
  std::wstring text;
  int32_t tag = 0;  // 0 for text outside any marker
};

class CParamTemplate {
 public:
  CParamTemplate();
  ~CParamTemplate();

  // A null value is stored as ""; a null name stores nothing and gives false.
  bool SetParam(const wchar_t* name, const wchar_t* value);
  bool SetParamInt(const wchar_t* name, int32_t number);
  // Expands into the object's result and returns the closed segments. A malformed template
  // stops at the fault: the result keeps what came before it. A null template gives no
  // segments and leaves the result alone. Values are inserted unencoded.
  std::vector<TemplateSegment> Expand(const wchar_t* tmpl);
  // Valid until this object changes or dies.
  const wchar_t* ExpandToStr(const wchar_t* tmpl);
  const std::wstring& result() const { return result_; }

 private:
  std::wstring result_;
  std::map<std::wstring, std::wstring> params_;
};

// Adds "?date=yyyymmdd" (or "&date=..." when the address has a query) with today's local date,
// unless the address already holds "date=" or is "about:blank".
std::wstring AppendDateParam(const std::wstring& url);
