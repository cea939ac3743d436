// The simulators' market data files, imported and loaded as the data-file updater does after a
// download: the code table, base information, limit prices, index members and blocks a user's
// program has against ./run's simulators.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/web_server/data_files.h"
#include "ui/grid/grid_data_model.h"

namespace stock_panel_test {

// |temp_dir| is the application fixture's: its cache folder is the store's.
inline void ImportSimulatorDataFiles(const std::string& temp_dir) {
  const std::filesystem::path temp = std::filesystem::path(temp_dir) / "cache" / "data" / "TEMP";
  std::filesystem::create_directories(temp);
  std::vector<std::wstring> names;
  for (const auto& [name, bytes] : qrvl_testing::web::MakeMarketDataFiles()) {
    std::ofstream(temp / name, std::ios::binary) << bytes;
    names.push_back(Utf8ToWide(name));
  }
  auto* store = data_center::CPTDBEngine::GetInstance();
  store->ImportDataFiles(names);
  store->Reload(names);
}

// The rows of a grid model as "market:code".
inline std::vector<std::string> ModelRows(GridListDataModel* model) {
  std::vector<std::string> out;
  if (!model) return out;
  std::vector<StockCodeItem> codes;
  model->GetRowCodes(codes, 0);
  for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
  return out;
}

}  // namespace stock_panel_test
