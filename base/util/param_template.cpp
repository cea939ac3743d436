/*
 * Expands URL templates with a character-by-character state machine and adds a date to addresses.
 * SetParam and SetParamInt fill a map of values; Expand then builds the full text in result_ and,
 * in parallel, the list of tagged segments. Parameters survive an expansion, while result_ is
 * rebuilt by the next one.
 */
#include "base/util/param_template.h"

#include <cwctype>

#include "base/util/date_number_format.h"

CParamTemplate::CParamTemplate() = default;

CParamTemplate::~CParamTemplate() {
  result_.clear();
  params_.clear();
}

bool CParamTemplate::SetParam(const wchar_t* name, const wchar_t* value) {
  if (!name) return false;
  params_[name] = value ? value : L"";
  return true;
}

bool CParamTemplate::SetParamInt(const wchar_t* name, int32_t number) {
  if (!name) return false;
  params_[name] = std::to_wstring(number);
  return true;
}

std::vector<TemplateSegment> CParamTemplate::Expand(const wchar_t* tmpl) {
  std::vector<TemplateSegment> segments;
  if (!tmpl) return segments;
  // Copied before result_ is cleared, so a template pointing into this object's own result still
  // works.
  const std::wstring text = tmpl;
  result_.clear();
  result_.reserve(text.size() * 2);
  std::wstring segment;
  segment.reserve(text.size());
  std::wstring name;
  int32_t tag = 0;
  int64_t number = 0;
  enum { kText, kDollar, kNumber, kName } state = kText;

  // Stores the open segment under the current tag; an empty one is left out, so adjacent markers
  // produce no blank entries.
  auto close = [&]() {
    if (!segment.empty()) segments.push_back({segment, tag});
    segment.clear();
  };
  auto emit = [&](const std::wstring& s) {
    result_ += s;
    segment += s;
  };

  // Runs one step past the end, where c is NUL, so that each state sees the end of the text. In
  // kText it closes the last segment; in the other states it is an unfinished marker and the open
  // segment is dropped.
  for (size_t i = 0; i <= text.size(); ++i) {
    const wchar_t c = i < text.size() ? text[i] : L'\0';
    switch (state) {
      case kText:
        if (c == L'\0') {
          close();
          return segments;
        }
        if (c == L'$') {
          state = kDollar;
        } else {
          result_ += c;
          segment += c;
        }
        break;
      case kDollar:
        if (c != L'\0' && std::iswdigit(static_cast<wint_t>(c))) {
          number = c - L'0';
          state = kNumber;
        } else if (c != L'\0' && (std::iswalpha(static_cast<wint_t>(c)) || c == L'_')) {
          name.assign(1, c);
          state = kName;
        } else if (c == L'$') {
          emit(L"$");
          state = kText;
        } else if (c == L'>') {
          close();
          // Back to untagged text, not to an outer tag: segments do not nest.
          tag = 0;
          state = kText;
        } else {
          return segments;
        }
        break;
      case kNumber:
        if (c != L'\0' && std::iswdigit(static_cast<wint_t>(c))) {
          // Tags are 32-bit; a longer number wraps as the tag type does.
          number = static_cast<int64_t>(static_cast<uint32_t>(number * 10 + (c - L'0')));
        } else if (c == L'<') {
          // Text before the marker belongs to the old tag, so it is closed before tag changes.
          close();
          tag = static_cast<int32_t>(static_cast<uint32_t>(number));
          state = kText;
        } else {
          return segments;
        }
        break;
      case kName:
        if (c != L'\0' && (std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'.')) {
          name += c;
        } else if (c == L'$') {
          auto it = params_.find(name);
          // An unknown name inserts nothing. A value is not scanned again, so a '$' inside it
          // stays literal.
          if (it != params_.end()) emit(it->second);
          state = kText;
        } else {
          return segments;
        }
        break;
    }
  }
  return segments;
}

const wchar_t* CParamTemplate::ExpandToStr(const wchar_t* tmpl) {
  // With a null template Expand changes nothing, and the pointer returned is to the previous
  // result.
  Expand(tmpl);
  return result_.c_str();
}

std::wstring AppendDateParam(const std::wstring& url) {
  if (url.find(L"date=") != std::wstring::npos || url.find(L"about:blank") != std::wstring::npos) {
    return url;
  }
  const wchar_t* joint = url.find(L'?') == std::wstring::npos ? L"?date=" : L"&date=";
  return url + joint + std::to_wstring(GetTodayInt());
}
