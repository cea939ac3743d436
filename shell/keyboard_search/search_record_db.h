// The per-user search history on disk: one row per security and name a user opened from a
// search, with the time of the last pick, in the SQLite table "searchrecord" of
// <app data>/work/userinfo/userinfo2.dat. The search windows write it (SaveSearchRecord); the
// windows' recent lists load it (LoadSearchRecords); the keyboard search lifts from its newest
// rows (LoadSearchHistory). The table only grows: no key, no deletion.
//
// Texts are stored in the ANSI code page (GBK); the file path goes to SQLite in UTF-8. A
// database error is logged ("<code> : <text>! [<file>:<line>]") and the call returns false; a
// write is rolled back.
//
// Thread safety: UI thread only. Each call opens and closes the database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/keyboard_search/search_result_item.h"

namespace data_center {
class CPTDBEngine;
}

// A history row as the search's lift reads it.
struct SearchHistoryEntry {
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  int64_t timestamp = 0;  // milliseconds since the epoch
};

// The database path, built on the first call (which also creates the folder) and kept.
std::wstring GetSearchRecordDBPath();

// Makes sure the file and the table exist. False when either could not be made.
bool InitSearchRecordDB(const std::wstring& db_path);
// The user's rows, newest first, skipping codes no longer in their market's keyboard-search
// list (they stay in the table). False on a database error; |out| then holds the rows read
// before it.
bool LoadSearchRecords(const std::wstring& db_path, const std::wstring& user,
                       const data_center::CPTDBEngine& engine, std::vector<SearchResultItem>& out);
// Records one pick at |now_ms|: a row of the same user, code and name (whatever its market) is
// renewed, else one is inserted. False (rolled back) on a database error.
bool SaveSearchRecord(const std::wstring& db_path, const std::wstring& user,
                      const SearchResultItem& row, int64_t now_ms);
// The user's newest 20 rows, newest first, kept when the engine still lists the code for the
// keyboard search. False on a database error; |out| holds the rows read before it.
bool LoadSearchHistory(const std::wstring& db_path, const std::wstring& user,
                       const data_center::CPTDBEngine& engine, std::vector<SearchHistoryEntry>& out);

// Counts the saves of this process: readers that keep rows in memory reload when it moved.
uint64_t SearchRecordGeneration();

// Milliseconds since the epoch, from the system clock unless a test replaced it (null restores).
int64_t SearchRecordNowMs();
void SetSearchRecordClockForTesting(int64_t (*now_ms)());
