#pragma once
// The block lists of the global market pages, as an installation ships them in its block folder
// (GBK XML of the SBlock_ROOT form): "QRVL_HK.xml" (Hong Kong, market 2), "QRVL_US.xml" (US,
// market 15), "QRVL_CNJJ.xml" (funds, markets 1 and 0) and "QRVL_ForexBlock.xml" (exchange
// rates, market 39), each with every block code the pages ask for. The store holds none of the
// Hong Kong, US or forex markets, so only the fund members can become rows, and those only for
// codes that the store's code table holds (|extra_fund_members| lets a test name some).
//
// Thread safety: plain functions over their arguments.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qrvl_testing::web {

// One member of a block: market and code.
using BlockMember = std::pair<int, std::string>;

// File name to its GBK text; |extra_fund_members| are appended to every fund block.
std::map<std::string, std::string> GlobalBlockListFiles(const std::vector<BlockMember>& extra_fund_members = {});

}  // namespace qrvl_testing::web
