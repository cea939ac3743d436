// The statements of the per-user search-history table "searchrecord": the search windows write
// it when the user opens a security, the keyboard-search manager reads it to lift recent picks.
// Every statement on the table is here, so its shape has one owner.
//
// "timestamp" holds the time of the pick in milliseconds since the Unix epoch, read back as a
// 64-bit integer. Rows written by older versions hold the time of day only (below 86,400,000)
// and therefore rank older than any row written since.
#pragma once

namespace search_record_sql {

inline constexpr char kTableName[] = "searchrecord";
inline constexpr char kCreateTable[] =
    "Create  TABLE searchrecord(setcodetype varchar(64),setcode number(4,0),code varchar(64),"
    "name varchar(64),user varchar(255),timestamp INTEGER);";
inline constexpr char kCountTable[] = "select count(*) from sqlite_master where name='%q';";
// 1 user.
inline constexpr char kSelectUserRows[] =
    "select * from searchrecord where user=? order by timestamp DESC;";
// 1 user; the newest 20, what the search lifts from.
inline constexpr char kSelectRecentRows[] =
    "select setcode,code,name,timestamp from searchrecord where user=? "
    "order by timestamp DESC limit 20;";
// 1 user, 2 code, 3 name.
inline constexpr char kSelectPick[] =
    "select * from searchrecord where user=? and code=? and name=? order by timestamp DESC ";
// 1 type text, 2 market, 3 code, 4 name, 5 user, 6 timestamp.
inline constexpr char kInsertPick[] =
    "insert into searchrecord (setcodetype,setcode,code,name,user,timestamp) "
    "values (?,?,?,?,?,?); ";
// 1 timestamp, 2 user, 3 code, 4 name.
inline constexpr char kRenewPick[] =
    "update searchrecord set timestamp=? where user=? and code=? and name=? ; ";

}  // namespace search_record_sql
