// The kit's quote grid: a grid of a page bound to the Shanghai-Shenzhen quote model
// (GridModelHSHQ) of a category, a block's members or an index's components, fed by the
// full-market feed while the page is shown. The grid owns the model; the page follows it:
// shown, the model holds its feed's quote types; hidden, it releases them; the feed registers
// again by itself when the quote link comes back.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

class CGridCtrlUI;
class GridModelHSHQ;

namespace page_kit {

class KitPage;

// Gives |grid| (of |page|, bound) its model and returns it. |key| is the block code for
// GridModelHSHQ::kBlockMembers, the index id in decimal for kIndexComponents, else unused.
GridModelHSHQ* ShowQuoteGrid(KitPage& page, CGridCtrlUI* grid, int category, const std::string& key = "");

}  // namespace page_kit
