/*
 * Builds a small page from an XML layout and drives it through the callbacks of one
 * statistics-file gate. OnCreated configures the gate with a selector per period; SelectPeriod
 * asks it for a period, the parse callback fills that period's slot in rows_, and the ready
 * callback draws the list from the same slot. Loading, failure and success all pass through
 * ShowStatus, so the status text and the retry button change together. The two counters tell a
 * redraw from a new parse.
 */
#include "panels/market/common/tests/foreign_org_test_page.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "panels/market/common/foreign_stat_files.h"

namespace stat_gate_test {

namespace {

// The names here must match the ones Roles() binds, and the header widths 200, 90 and 100 the cell
// widths ShowRows passes.
const wchar_t kPageLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<HorizontalLayout height=\"30\">"
    L"<Label name=\"org_title\" width=\"260\" textpadding=\"8,0,0,0\" textcolor=\"#FFE0E0E0\"/>"
    L"<Label name=\"org_status\" width=\"120\" textcolor=\"#FFF4F636\"/>"
    L"<Button name=\"org_retry\" width=\"60\" text=\"重试\" textcolor=\"#FF02E2F4\" visible=\"false\"/>"
    L"</HorizontalLayout>"
    L"<List name=\"org_list\" itemtextcolor=\"#FFE6E6E6\" itemselectedbkcolor=\"#FF2A3140\">"
    L"<ListHeader height=\"28\" bkcolor=\"#FF20242C\">"
    L"<ListHeaderItem text=\"机构名称\" width=\"200\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem text=\"持股数\" width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem text=\"平均收益\" width=\"100\" textcolor=\"#FF9AA3AE\"/>"
    L"</ListHeader>"
    L"</List>"
    L"</VerticalLayout>";

DuiLib::CLabelUI* Cell(const std::wstring& text, int width, DWORD colour) {
  auto* label = new DuiLib::CLabelUI;
  label->SetFixedWidth(width);
  label->SetText(text.c_str());
  label->SetTextColor(colour);
  label->SetAttribute(L"align", L"center");  // under the header's centred titles
  return label;
}

std::wstring Percent(double value) {
  // 7654321 marks a missing figure and shows as dashes. Other values are percentages already: 12.5
  // becomes "12.50%".
  if (value == 7654321.0) return L"---";
  wchar_t text[64];
  std::swprintf(text, 64, L"%.2f%%", value);
  return text;
}

}  // namespace

ForeignOrgTestPage::ForeignOrgTestPage(const PageCreateContext& context) : KitPageWith(context, kPageLayout) {}

ForeignOrgTestPage::~ForeignOrgTestPage() = default;

std::vector<page_kit::RoleBinding> ForeignOrgTestPage::Roles() {
  return {
      page_kit::Role("title", L"org_title", &title_),
      page_kit::Role("status", L"org_status", &status_),
      page_kit::Role("retry", L"org_retry", &retry_),
      page_kit::Role("list", L"org_list", &list_),
  };
}

bool ForeignOrgTestPage::OnCreated() {
  retry_->OnNotify.Add(this, [this](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    // The handler is added before gate_ is made, hence the test for null.
    if (msg->sType == DUI_MSGTYPE_CLICK && gate_) gate_->Retry();
    return true;
  });
  market_common::StatGateConfig config;
  config.family = market_common::kForeignStatFamily;
  config.remote_time_file = "FOREIGN_CIR_HOLDER_HERO.xml";
  // A selector's index is the period: period 0 reads foreignorg-1.xml.gz and period 3 reads
  // foreignorg-4.xml.gz.
  for (int i = 1; i <= kPeriods; ++i) {
    config.selectors.push_back({"foreignorg-" + std::to_string(i) + ".xml.gz",
                                "foreignorg_time_" + std::to_string(i) + ".xml"});
  }
  config.page_name = L"ForeignOrgTestPage";
  market_common::StatFileGate::Callbacks callbacks;
  callbacks.loading = [this] { ShowStatus(L"加载中", false); };
  callbacks.failed = [this](market_common::StatGateStage) { ShowStatus(L"加载失败", true); };
  callbacks.ready = [this](int period) { ShowRows(period); };
  gate_ = std::make_unique<market_common::StatFileGate>(
      std::move(config),
      [this](int period, const std::wstring& xml) {
        ++parses_;
        market_common::ReadCirHolderHeroFile(xml, rows_[period]);
        return !rows_[period].empty();
      },
      std::move(callbacks));
  gate_->LoadMd5Config();
  SelectPeriod(0);
  return true;
}

void ForeignOrgTestPage::SelectPeriod(int period) {
  static const wchar_t* const kTitles[kPeriods] = {L"外资机构 近一周", L"外资机构 近一月", L"外资机构 近三月",
                                                   L"外资机构 近一年"};
  // Keeps the index inside kTitles and rows_; any other period changes nothing.
  if (period < 0 || period >= kPeriods) return;
  title_->SetText(kTitles[period]);
  gate_->Select(period);
}

void ForeignOrgTestPage::ShowStatus(const wchar_t* text, bool retry) {
  status_->SetText(text);
  retry_->SetVisible(retry);
  // A failure leaves the list as it stands. Loading and ready empty it, so ShowRows appends to an
  // empty list and repeats no row.
  if (!retry) list_->RemoveAll();
}

void ForeignOrgTestPage::ShowRows(int period) {
  ++shows_;
  ShowStatus(rows_[period].empty() ? L"暂无数据" : L"", false);
  for (const CirHolderHeroInfo& r : rows_[period]) {
    auto* row = new DuiLib::CListContainerElementUI;
    row->SetFixedHeight(26);
    row->Add(Cell(AnsiToWide(r.holderName), 200, 0xFFE6E6E6));
    row->Add(Cell(r.stockNum == 87654321 ? L"---" : std::to_wstring(r.stockNum), 90, 0xFFE6E6E6));
    // Negative returns are green; zero and above are red.
    row->Add(Cell(Percent(r.avgProfitRatio), 100, r.avgProfitRatio < 0 ? 0xFF00D26A : 0xFFFF4D4F));
    list_->Add(row);
  }
}

}  // namespace stat_gate_test
