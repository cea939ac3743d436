/*
 * Lists records with a name and an update time in two centred columns; SetData or ReplaceItems
 * stores the items and drops the cached cells, and cells, sort keys and row data are then read
 * from those items.
 */
#include "ui/grid_models/grid_model_yztp.h"

#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr UINT kYztpCentred = 0x25;
constexpr COLORREF kYztpTimeText = RGB(229, 229, 229);

GridColumnDef YztpColumn(int id, int width, const wchar_t* title) {
  GridColumnDef def;
  def.id = id;
  def.width = width;
  def.format = kYztpCentred;
  def.title = title;
  return def;
}

}  // namespace

GridModelYZTP::GridModelYZTP() {
  fw::log::LogInfo(L"GridModelYZTP::GridModelYZTP|this:%p", static_cast<void*>(this));
}

GridModelYZTP::~GridModelYZTP() {
  fw::log::LogInfo(L"GridModelYZTP::~GridModelYZTP|this:%p", static_cast<void*>(this));
}

// An empty list sets the columns but keeps the previous items and returns 0; otherwise the items
// are replaced and the result is 1.
int GridModelYZTP::SetData(const std::vector<data_web_signal::Cap>& items) {
  m_vecColumns = {YztpColumn(1, 463, L"游资名称"), YztpColumn(87, 314, L"最近更新时间")};
  if (items.empty()) return 0;
  m_vecItems = items;
  m_mapRowCache.clear();
  return 1;
}

// Unlike SetData, this accepts an empty list and so can clear the grid.
void GridModelYZTP::ReplaceItems(const std::vector<data_web_signal::Cap>& items) {
  m_vecItems = items;
  m_mapRowCache.clear();
}

GridCellData GridModelYZTP::CreateRecordCell(const data_web_signal::Cap& item, int id) {
  GridCellData cell;
  if (id == 1) {
    cell.text = item.refCapName;
    cell.textColor = item.followFlag ? hq_colors::kCyan : hq_colors::kYellow;
    cell.format = kYztpCentred;
  } else if (id == 87) {
    cell.text = item.updateTime;
    cell.textColor = kYztpTimeText;
    cell.format = kYztpCentred;
  } else {
    // Other ids get no text, just the shared table's format.
    cell.format = CopyGridColumn(id, L"").format;
  }
  return cell;
}

GridSortKey GridModelYZTP::GetSortValue(int row, int id) {
  const data_web_signal::Cap* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  if (id == 1) return GridSortKey::Text(WideToAnsi(item->refCapName));
  // An empty time makes the key invalid instead of sorting as the smallest text.
  if (id == 87) return GridSortKey::Text(WideToAnsi(item->updateTime), !item->updateTime.empty());
  return GridSortKey::Invalid();
}

std::shared_ptr<void> GridModelYZTP::GetRowUserData(int row) {
  const data_web_signal::Cap* item = ItemAt(row);
  if (!item) return nullptr;
  // A copy, so the caller's record outlives a replaced list.
  return std::make_shared<data_web_signal::Cap>(*item);
}
