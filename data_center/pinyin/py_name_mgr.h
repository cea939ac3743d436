// PyNameMgr turns a security name into what a person types to find it: its pinyin initials
// (one upper-case letter per character, "PFYH") and its full pinyin (the lower-case readings run
// together, "pufayinhang"), every combination when a character has several readings, separated
// by single spaces; and a compact form of a name written with spaces or full-width letters.
// The keyboard search indexes and matches with it; list filters match typed letters against the
// initials.
//
// Every answer is computed once and kept for the rest of the run. The two character tables are
// the resources RCDATA 105 (initials) and 107 (readings) of the resource library, read on the
// first name that needs them; a missing or damaged table leaves Chinese characters without
// initials or readings (and logs once).
//
// Thread safety: every method may be called from any thread.
#pragma once

#include <string>

class PyNameMgr {
 public:
  // The process-wide instance, made on first use with the default settings; never destroyed.
  static PyNameMgr* GetInstance();

  // Reads / writes the initials cache and the compact-name cache as pairs of GBK lines (name,
  // value) in "py.map" and "pySpace.map" of the program's data folder. The program does not call
  // them: each run starts with empty caches. False when either file failed; the other is still
  // handled.
  virtual bool LoadNameCache() = 0;
  virtual bool SaveNameCache() = 0;

  // Every combination of initials / of full pinyin, separated by single spaces; empty for a null
  // or empty name. Latin letters and digits keep their place (letters in upper case), other
  // ASCII from "!" to DEL stays, full-width capitals (U+FF21..U+FF3B) count as their ASCII
  // twins, anything else (full-width digits and small letters among it) is dropped. A
  // Chinese character without initials ends the initials; one without a reading adds nothing
  // to the full pinyin.
  virtual std::wstring GetInitials(const wchar_t* name) = 0;
  virtual std::wstring GetFullPinyin(const wchar_t* name) = 0;

  // The name without ASCII spaces and with full-width forms made half-width (an ideographic
  // space becomes an ASCII space). With `compute` false only an earlier answer is returned,
  // else empty text. A name that is already compact is returned as it is and not cached.
  virtual std::wstring GetCompactName(const wchar_t* name, bool compute) = 0;

  virtual ~PyNameMgr() = default;
};
