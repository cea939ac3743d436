/*
 * Shows a list of stocks with quote columns and three of its own: the opening change, the run of
 * daily-limit boards and the concept themes. The caller hands over finished rows through SetData;
 * each cell then starts as the base model's cell and is overwritten where this grid has its own
 * rule. Sorting by the opening change or the boards takes another path: it has only a row number,
 * so it reads the current quote from the data engine by market and code.
 */
#include "ui/grid_models/tool_pages/star_chart_model.h"

#include <cmath>
#include <string>

#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"
#include "ui/grid_models/stock_block_text.h"

namespace {

using data_center::structs::kInvalidInt32;

constexpr int kOpenChange = 176;
constexpr int kLimitBoards = 179;
constexpr int kThemes = 180;


// The open against the previous close in percent; 0 without a previous close.
double OpenChange(const GridModelHQBase::Quote& quote) {
  // Guards the division below. An open of 10.5 after a close of 10 gives 5.
  if (quote.dPreClose == 0) return 0;
  return (quote.dOpen - quote.dPreClose) * 100 / quote.dPreClose;
}

// For a stock the rising-count field holds its consecutive daily-limit boards.
int32_t LimitBoards(const GridModelHQBase::Quote& quote) { return quote.hqExt.iCount[3]; }

}  // namespace

GridModelThmr::GridModelThmr()
    : TypesFedModel({L"GridModelThmr", L"GridModelThmr::StartGetData|***GridModelThmr GetType2StockSimpleSignal connect:%p",
                     L"GridModelThmr::StopGetData|***GridModelThmr GetType2StockSimpleSignal disconnect:%p"},
                    {0, 2}) {}

void GridModelThmr::SetData(const std::vector<HQGridRow>& rows) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  m_vecColumns.push_back(CopyGridColumn(3, L"HS02-ZXJ"));
  m_vecColumns.push_back(CopyGridColumn(2, L"HS02-ZDF"));
  m_vecColumns.push_back(CopyGridColumn(kOpenChange, L"HS02-KPZF"));
  m_vecColumns.push_back(CopyGridColumn(16, L"HS02-HSL"));
  m_vecColumns.push_back(CopyGridColumn(kLimitBoards, L"HS02-ZTBQ"));
  m_vecColumns.push_back(CopyGridColumn(kThemes, L"HS02-SSTC"));
  m_vecRows = rows;
}

void GridModelThmr::RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                                   const data_center::structs::RegBlock2Stock_req& req,
                                                   const data_center::structs::ResultMsg& result) {
  fw::log::LogInfo(L"GridModelThmr::RegType2Block2StockeHandleData|Block data Enter");
  GridModelHQBase::RegType2Block2StockeHandleData(ans, req, result);
}

std::wstring GridModelThmr::ThemeText(int16_t market, const std::string& code) {
  // The dash placeholder becomes empty text, so a stock without themes gets a blank cell while the
  // other own columns show dashes.
  std::wstring text = GetStockConceptText(market, code);
  return text == L"---" ? std::wstring() : text;
}

GridCellData GridModelThmr::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  // Captures the cell by reference, so calling it changes the cell that is about to be returned.
  auto dash = [&cell] {
    cell.text = L"---";
    cell.textColor = hq_colors::kDim;
  };
  switch (column_id) {
    case 3:
      if (grid_models::NoLastPrice(quote)) dash();
      break;
    case kOpenChange: {
      // An open of zero would come out as a change of -100 percent, so it counts as not opened
      // yet; the tolerance avoids an exact comparison of doubles.
      if (grid_models::NoLastPrice(quote) || std::fabs(quote.dOpen) <= 0.000001) {
        dash();
        break;
      }
      const double change = OpenChange(quote);
      cell.text = grid_models::FixedText(L"%.2f%%", change);
      cell.textColor = grid_models::SignColour(change);
      break;
    }
    case kLimitBoards: {
      const int32_t boards = LimitBoards(quote);
      // The invalid marker is tested apart from the lower bound, so the check holds whatever sign
      // the marker has.
      if (grid_models::NoLastPrice(quote) || boards < 1 || boards == kInvalidInt32) {
        dash();
        break;
      }
      // A count of 1 reads "首板", the first board; a count of 3 reads "3连板", three in a row.
      cell.text = boards == 1 ? std::wstring(L"首板") : std::to_wstring(boards) + L"连板";
      cell.textColor = grid_models::kFigureText;
      break;
    }
    case kThemes:
      cell.text = ThemeText(row.shtMarket, row.sCode);
      cell.textColor = grid_models::kFigureText;
      break;
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelThmr::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  // Other columns and rows outside the list leave here with the base key, before m_vecRows is
  // indexed.
  if ((column_id != kOpenChange && column_id != kLimitBoards) || row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  Quote quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(record.shtMarket, record.sCode, quote);
  // Status 9 makes both keys invalid, although the cells do not look at it.
  const bool ranked = quote.depth.shtTradeStatus != 9;
  if (column_id == kOpenChange) return GridSortKey::Double(OpenChange(quote), ranked);
  // A stock without a board count goes after the counted ones.
  const int32_t boards = LimitBoards(quote);
  // A count of 0 shows dashes in the cell but is still a valid key with the value 0.
  return GridSortKey::Int(boards, ranked && boards != kInvalidInt32);
}
