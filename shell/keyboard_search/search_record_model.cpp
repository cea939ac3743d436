/*
 * Keeps a short in-memory list over the history table. A pick goes to the table first and then
 * into the deque, while a reload replays loaded rows through the same insertion path with saving
 * off, so both share the block-kind and duplicate rules. The constructor does not load rows; the
 * list stays empty until a reload or a pick.
 */
#include "shell/keyboard_search/search_record_model.h"

#include <algorithm>
#include <utility>

#include "shell/keyboard_search/search_record_db.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"

SearchRecordModel::Env SearchRecordModel::DefaultEnv() {
  Env env;
  env.db_path = GetSearchRecordDBPath();
  // Asked again at each save and load, not fixed at construction.
  env.user = [] { return UserDataMgr::GetInstance().GetUserName(); };
  env.engine = data_center::CPTDBEngine::GetInstance();
  return env;
}

SearchRecordModel::SearchRecordModel() : SearchRecordModel(DefaultEnv()) {}

SearchRecordModel::SearchRecordModel(Env env) : env_(std::move(env)) {
  // Reads env_, since the parameter has already been moved from.
  InitSearchRecordDB(env_.db_path);
}

void SearchRecordModel::PushFront(SearchResultItem row) {
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->code == row.code && it->market == row.market) {
      SearchResultItem kept = std::move(*it);
      // Erasing invalidates the iterator, hence the move out before it and the return straight
      // after.
      records_.erase(it);
      records_.push_front(std::move(kept));
      return;
    }
  }
  if (records_.size() >= kMaxRecords) records_.pop_back();
  records_.push_front(std::move(row));
}

void SearchRecordModel::AddRecord(const SearchResultItem& row, bool save) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (save) SaveSearchRecord(env_.db_path, env_.user ? env_.user() : std::wstring(), row, SearchRecordNowMs());
  SearchResultItem copy = row;
  if (copy.market == 8 && env_.engine) {
    copy.blockKind = BlockKindText(env_.engine->Blocks().GetBlockType(WideToAnsi(copy.code)));
  } else if (copy.market != 8) {
    copy.blockKind.clear();
  }
  PushFront(std::move(copy));
}

bool SearchRecordModel::GetRecords(std::vector<SearchResultItem>& out) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  out.assign(records_.begin(), records_.end());
  return !records_.empty();
}

void SearchRecordModel::Reload() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  if (!env_.engine) return;
  std::vector<SearchResultItem> rows;
  // Rows land in a local vector, so a failed load's partial result never reaches records_.
  if (!LoadSearchRecords(env_.db_path, env_.user ? env_.user() : std::wstring(), *env_.engine, rows))
    return;
  records_.clear();
  const size_t n = std::min(rows.size(), kMaxRecords);
  // Oldest of the ten first, so the newest ends at the front.
  for (size_t i = n; i-- > 0;) AddRecord(rows[i], false);
}
