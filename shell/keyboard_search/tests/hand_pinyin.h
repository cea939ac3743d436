// A PyNameMgr over a hand-made table of a few characters, so that the search tests know every
// pinyin form they match against. A character with two readings yields every combination, as
// the real tables do.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data_center/pinyin/py_name_mgr.h"

namespace kbsearch_testing {

// Builds pinyin forms by crossing the readings of each character with the forms gathered so far,
// and joins the finished forms with single spaces. Both pinyin getters run the same routine and
// differ only in whether a reading is cut to its first letter. The cache calls just report
// success, so results depend on the table alone.
class HandPinyin : public PyNameMgr {
 public:
  // Character -> its readings (full pinyin, lower case); the initial is the first letter.
  using Table = std::map<wchar_t, std::vector<std::wstring>>;

  static Table DefaultTable() {
    return {
        {L'浦', {L"pu"}},   {L'发', {L"fa"}},   {L'银', {L"yin"}},  {L'行', {L"xing", L"hang"}},
        {L'平', {L"ping"}}, {L'安', {L"an"}},   {L'上', {L"shang"}}, {L'证', {L"zheng"}},
        {L'指', {L"zhi"}},  {L'数', {L"shu"}},  {L'深', {L"shen"}}, {L'成', {L"cheng"}},
        {L'分', {L"fen"}},  {L'时', {L"shi"}},  {L'图', {L"tu"}},   {L'自', {L"zi"}},
        {L'选', {L"xuan"}}, {L'股', {L"gu"}},   {L'沪', {L"hu"}},   {L'市', {L"shi"}},
        {L'涨', {L"zhang"}}, {L'幅', {L"fu"}},  {L'排', {L"pai"}},  {L'名', {L"ming"}},
        {L'A', {L"a"}},     {L'中', {L"zhong"}}, {L'国', {L"guo"}}, {L'石', {L"shi"}},
        {L'油', {L"you"}},  {L'化', {L"hua"}},  {L'工', {L"gong"}}, {L'科', {L"ke"}},
        {L'技', {L"ji"}},   {L'电', {L"dian"}}, {L'力', {L"li"}},   {L'新', {L"xin"}},
    };
  }

  explicit HandPinyin(Table table = DefaultTable()) : table_(std::move(table)) {}

  bool LoadNameCache() override { return true; }
  bool SaveNameCache() override { return true; }

  std::wstring GetInitials(const wchar_t* name) override { return Combine(name, true); }
  std::wstring GetFullPinyin(const wchar_t* name) override { return Combine(name, false); }
  // Drops ASCII spaces, turns the ideographic space into an ASCII one, and shifts full-width forms
  // down to ASCII: 0xFF21 becomes 0x41, 'A'. A null name gives an empty text.
  std::wstring GetCompactName(const wchar_t* name, bool) override {
    std::wstring out;
    for (const wchar_t* p = name; p && *p; ++p) {
      if (*p == L' ') continue;
      if (*p == 0x3000) out.push_back(L' ');
      else if (*p >= 0xFF01 && *p <= 0xFF5E) out.push_back(static_cast<wchar_t>(*p - 0xFEE0));
      else out.push_back(*p);
    }
    return out;
  }

 private:
  std::wstring Combine(const wchar_t* name, bool initials) {
    // Starts with one empty form, because crossing with an empty list would yield nothing.
    std::vector<std::wstring> combos{L""};
    for (const wchar_t* p = name; p && *p; ++p) {
      std::vector<std::wstring> forms;
      const wchar_t ch = *p;
      if ((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z')) {
        forms.push_back(std::wstring(1, ch));
      } else if (ch >= L'a' && ch <= L'z') {
        // Latin letters come out in upper case even in full pinyin, next to lower-case readings.
        forms.push_back(std::wstring(1, static_cast<wchar_t>(ch - 32)));
      } else if (auto it = table_.find(ch); it != table_.end()) {
        for (const std::wstring& reading : it->second)
          forms.push_back(initials ? std::wstring(1, static_cast<wchar_t>(reading[0] - 32)) : reading);
      } else {
        // A character without a table entry is skipped and leaves the forms as they are.
        continue;
      }
      // With 银行, {yin} crossed with {xing, hang} gives "yinxing yinhang", or "YX YH" for initials;
      // the last character's readings vary fastest.
      std::vector<std::wstring> next;
      for (const std::wstring& c : combos)
        for (const std::wstring& f : forms) next.push_back(c + f);
      combos.swap(next);
    }
    std::wstring out;
    for (const std::wstring& c : combos) {
      // Still empty when no character contributed, so such a name returns an empty text.
      if (c.empty()) continue;
      if (!out.empty()) out += L' ';
      out += c;
    }
    return out;
  }

  Table table_;
};

}  // namespace kbsearch_testing
