// The main window's page area as the page controller's benchmarks build it: the tag bar and
// the three tab layouts of the pages, the web pages and the stock details.
#pragma once

namespace qrvl_bench {

inline constexpr const wchar_t kPageAreaMarkup[] =
    L"<Window size=\"1600,900\"><VerticalLayout>"
    L"<TagTabLayout name=\"global_page_tag\" height=\"30\" itemMinWidth=\"60\"/>"
    L"<TabLayout name=\"global_page_tag_tablayout\">"
    L"<TabLayout name=\"main_market_tab\"/><TabLayout name=\"yunying_tablayout\"/>"
    L"<SingleDetailTabLayout name=\"singledetail_tablayout\"/>"
    L"</TabLayout></VerticalLayout></Window>";

}  // namespace qrvl_bench
