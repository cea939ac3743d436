/*
 * Builds a stock's industry and concept texts by walking the blocks that list it. The shared walk
 * hands each block with its kind to a callback, which keeps the kinds it wants. Each public
 * function starts from empty strings and decides what to return when they stay empty.
 */
#include "ui/grid_models/stock_block_text.h"

#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"

namespace {

constexpr int32_t kConceptKind = 3;
constexpr int32_t kShenwanLevel1Kind = 5;
constexpr int32_t kShenwanLevel2Kind = 6;

// The blocks that list the stock, with their kinds.
template <class Visit>
void ForEachBlockOf(int16_t market, const std::string& code, Visit visit) {
  data_center::BlockFileData& blocks = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> of_stock;
  // A failed lookup visits nothing, so the callers' strings stay empty and their fallbacks apply.
  if (!blocks.GetBlocksByCode(market, code, of_stock)) return;
  std::vector<std::string> codes;
  codes.reserve(of_stock.size());
  for (const data_center::BlockInfo& b : of_stock) codes.push_back(b.code);
  std::vector<data_center::BlockInfo> records;
  // Only the codes of the first lookup are used; the names visited come from these records, in
  // their order.
  blocks.GetBlksByBlkCodes(codes, records);
  for (const data_center::BlockInfo& b : records) visit(blocks.GetBlockType(b.code), b);
}

}  // namespace

std::wstring GetStockIndustryText(int16_t market, const std::string& code) {
  std::wstring first, second;
  ForEachBlockOf(market, code, [&](int32_t kind, const data_center::BlockInfo& block) {
    // A later block of the same kind overwrites an earlier one.
    if (kind == kShenwanLevel1Kind) first = AnsiToWide(block.name);
    if (kind == kShenwanLevel2Kind) second = AnsiToWide(block.name);
  });
  if (first.empty() && second.empty()) return L"---";
  return first + L"-" + second;
}

std::wstring GetStockConceptText(int16_t market, const std::string& code) {
  std::wstring text;
  ForEachBlockOf(market, code, [&](int32_t kind, const data_center::BlockInfo& block) {
    if (kind != kConceptKind) return;
    if (!text.empty()) text += L'|';
    text += AnsiToWide(block.name);
  });
  return text.empty() ? L"---" : text;
}

std::string GetStockSecondIndustryName(int16_t market, const std::string& code) {
  std::string name;
  ForEachBlockOf(market, code, [&](int32_t kind, const data_center::BlockInfo& block) {
    if (kind == kShenwanLevel2Kind) name = block.name;
  });
  return name;
}
