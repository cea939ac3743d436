/*
 * Serves a grid with fund records that arrive in pages while the row count follows the server's
 * total. One column table gives titles, widths and sort fields for both the fund and the series
 * mode, and RecordCell picks a cell's content by column id. The grid can ask for rows up to the
 * total, so the row overrides check against the loaded records before they hand over to
 * OwnRowsModel. Sorting reorders nothing here: OnSortChanged only raises the event with the
 * field's name.
 */
#include "panels/market/common/pe_smlj_model.h"

#include <cstdio>

#include "base/text/number_unit.h"
#include "platform/duilib/ui_render.h"

namespace {

constexpr UINT kNameFormat = 0x8024;
constexpr UINT kFigureFormat = 0x26;

// Column id, width and the titles of the fund and the series list (null: not in that list).
struct ColumnSpec {
  int id;
  int width;
  const wchar_t* fund_title;
  const wchar_t* series_title;
  const wchar_t* sort_field;
};
// The order of the entries is the order of the columns on screen, and SortFieldOf counts positions
// by it, so moving an entry moves the column and its sort field together.
constexpr ColumnSpec kColumns[] = {
    {126, 200, L"私募名称", L"私募系列名称", L"holderName"},
    {122, 100, nullptr, L"关联私募数", L"relatedFunds"},
    {127, 100, L"操作股票数", L"操作股票数", L"stockCountOperate"},
    {124, 100, L"当前持股数", L"当前持股数", L"stockCountCurrentHold"},
    {101, 70, L"成功率", L"成功率", L"successRate"},
    {128, 100, L"平均收益率", L"平均收益率", L"returnAvg"},
    {130, 115, L"当前持仓市值", L"当前持仓市值", L"holdMoneyCurrent"},
    {125, 155, L"平均持股报告期(个)", L"平均持股报告期(个)", L"holdPeriodAvg"},
};

// The columns of a list, in order.
std::vector<const ColumnSpec*> ColumnsOf(bool fund) {
  // The pointers lead into the constant table above and so stay valid after the return.
  std::vector<const ColumnSpec*> columns;
  for (const ColumnSpec& spec : kColumns)
    if (fund ? spec.fund_title != nullptr : spec.series_title != nullptr) columns.push_back(&spec);
  return columns;
}

std::wstring Printed(const wchar_t* format, double value) {
  wchar_t text[96];
  swprintf(text, sizeof(text) / sizeof(text[0]), format, value);
  return text;
}

}  // namespace

const wchar_t* GridModelPeSmlj::SortFieldOf(bool fund, int column) {
  // A position depends on the mode, since columns without a title are left out: position 1 is
  // stockCountOperate in the fund list but relatedFunds in the series list.
  const std::vector<const ColumnSpec*> columns = ColumnsOf(fund);
  if (column < 0 || column >= static_cast<int>(columns.size())) return nullptr;
  return columns[static_cast<size_t>(column)]->sort_field;
}

void GridModelPeSmlj::SetData(const std::vector<Fund>& rows, bool fund, int32_t total) {
  m_vecColumns.clear();
  for (const ColumnSpec* spec : ColumnsOf(fund)) {
    // The copy supplies the settings not named here; title, width and format are then set from the
    // table for the current mode.
    GridColumnDef column = CopyGridColumn(spec->id, fund ? spec->fund_title : spec->series_title);
    column.title = fund ? spec->fund_title : spec->series_title;
    column.width = spec->width;
    column.format = spec->id == 126 ? kNameFormat : kFigureFormat;
    m_vecColumns.push_back(column);
  }
  // Columns, total and mode change even when the old records stay, so an empty result does not
  // empty the grid; Clear drops the records.
  if (!rows.empty()) m_vecRecords = rows;
  m_nTotal = total;
  m_bFund = fund;
  // Cached cells belong to the former records and columns and must not outlive them. Unlike
  // AppendData, this method does not call RefreshData itself.
  m_mapRowCache.clear();
}

void GridModelPeSmlj::AppendData(const std::vector<Fund>& rows) {
  if (rows.empty()) return;
  m_vecRecords.insert(m_vecRecords.end(), rows.begin(), rows.end());
  RefreshData();
}

void GridModelPeSmlj::Clear() {
  m_vecRecords.clear();
  m_mapRowCache.clear();
  RefreshData();
}

int GridModelPeSmlj::GetAttentionId(int row) const {
  // RecordCell reads -1 as not followed, so a caller cannot tell such a fund from a row that is
  // not loaded.
  if (row < 0 || row >= loaded_rows()) return -1;
  return m_vecRecords[static_cast<size_t>(row)].attentionId;
}

void GridModelPeSmlj::SetAttentionId(int row, int id) {
  if (row < 0 || row >= loaded_rows()) return;
  m_vecRecords[static_cast<size_t>(row)].attentionId = id;
}

// With a total of 500 and 50 records loaded the grid has 500 rows, the last 450 of them empty. A
// total of zero or less falls back to the loaded count.
int GridModelPeSmlj::GetRowCount() { return m_nTotal > 0 ? m_nTotal : loaded_rows(); }

int GridModelPeSmlj::GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                                 COLORREF& background, UINT& format, bool& rich) {
  // The output arguments are left untouched for a row that is not loaded; -1 is the only sign of
  // it.
  if (row < 0 || row >= loaded_rows()) return -1;
  return OwnRowsModel::GetCellData(row, column, selected, text, text_color, background, format, rich);
}

std::shared_ptr<void> GridModelPeSmlj::GetRowUserData(int row) {
  if (row < 0 || row >= loaded_rows()) return nullptr;
  // Handed out as a copy, because AppendData can move the records in memory; changes to the copy
  // do not reach the model.
  return std::make_shared<Fund>(m_vecRecords[static_cast<size_t>(row)]);
}

void GridModelPeSmlj::BuildRowCache(int row) {
  if (row < 0 || row >= loaded_rows()) return;
  OwnRowsModel::BuildRowCache(row);
}

GridSortKey GridModelPeSmlj::GetSortValue(int row, int column_id) {
  if (row < 0 || row >= loaded_rows()) return OutsideKey();
  return OwnRowsModel::GetSortValue(row, column_id);
}

bool GridModelPeSmlj::OnSortChanged(int column) {
  ClearVisibleRows();
  const wchar_t* field = SortFieldOf(m_bFund, column);
  if (!field) return false;
  // The cast only fits the event's parameter type. The text is a constant, so a handler must read
  // it and never write to it.
  m_evtSortField(const_cast<wchar_t*>(field));
  return true;
}

GridCellData GridModelPeSmlj::RecordCell(const Fund& fund, int column_id) const {
  GridCellData cell;
  cell.format = kFigureFormat;
  cell.textColor = hq_colors::kLight;
  switch (column_id) {
    case 126: {
      const bool followed = fund.attentionId != -1;
      cell.format = kNameFormat;
      // The markup brings its own name colour, so a change to how followed funds look has to be
      // made both here and in the text colour set below.
      if (fund.hasNew != 0) {
        // The name is the server's text: escaped, so that it cannot bring tags of its own.
        cell.text = std::wstring(L"{i util/new.png} {f 1600}{c ") + (followed ? L"#02E2F4" : L"#F4F636") + L"}" +
                    DuiLib::CRenderEngine::EscapeMarkup(fund.holderName.c_str()).str() + L"{/c}{/f}";
        cell.isHtml = true;
      } else {
        cell.text = fund.holderName;
      }
      cell.textColor = followed ? hq_colors::kCyan : hq_colors::kYellow;
      return cell;
    }
    case 122:
      cell.text = std::to_wstring(fund.relatedFunds);
      return cell;
    case 127:
      cell.text = std::to_wstring(fund.stockCountOperate);
      return cell;
    case 124:
      cell.text = std::to_wstring(fund.stockCountCurrentHold);
      return cell;
    case 101:
      // The figure is already in percent and is not scaled: 12.5 prints as 12.50%.
      cell.text = Printed(L"%.2f%%", fund.successRate);
      cell.textColor = hq_colors::kRed;
      return cell;
    case 128:
      cell.text = Printed(L"%.2f%%", fund.returnAvg);
      // The sign is tested before rounding, so 0.001 prints as 0.00% but is still red; only an
      // exact zero keeps the light colour.
      cell.textColor = fund.returnAvg > 0   ? hq_colors::kRed
                       : fund.returnAvg < 0 ? hq_colors::kGreen
                                            : hq_colors::kLight;
      return cell;
    case 130:
      cell.text = FormatNumberWithUnit(fund.holdMoneyCurrent);
      return cell;
    case 125:
      cell.text = Printed(L"%.2f", fund.holdPeriodAvg);
      return cell;
    default:
      return cell;
  }
}
