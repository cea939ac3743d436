/*
 * Asks the web service for funds and turns each successful reply into a grid model. OnCreated
 * sends the first request without a sort field; OnPage connects the new model's sort signal back
 * to Ask, so a header click starts the same round again. request_id_ holds the newest request, the
 * one whose reply the receiver is told to expect.
 */
#include "panels/market/common/tests/fund_grid_test_page.h"

#include "ui/grid/controls/grid_ctrl_ui.h"
#include "webapi/cir_holder_page_query.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

namespace fund_grid_test {

namespace {

const wchar_t kPageLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<Label name=\"fund_title\" height=\"30\" textpadding=\"8,0,0,0\" textcolor=\"#FFE0E0E0\"/>"
    L"<GridCtrl name=\"fund_grid\"/>"
    L"</VerticalLayout>";

}  // namespace

FundGridTestPage::FundGridTestPage(const PageCreateContext& context)
    : KitPageWith(context, kPageLayout),
      replies_(data_web_signal::GetDataSignalHub()->m_sigGetCirHolderDataPageList,
               [this](bool ok, const auto& reply) { OnPage(ok, reply); }) {}

std::vector<page_kit::RoleBinding> FundGridTestPage::Roles() {
  return {
      page_kit::Role("title", L"fund_title", &title_),
      page_kit::Role("grid", L"fund_grid", &grid_),
  };
}

bool FundGridTestPage::OnCreated() {
  title_->SetText(L"私募英雄榜");
  Ask(L"");
  return true;
}

void FundGridTestPage::Ask(const std::wstring& field) {
  // Drops the previous request, so a late reply to an earlier sort cannot replace the newer list.
  // Zero means nothing was asked yet.
  if (request_id_) replies_.Forget(request_id_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CirHolderDataPageQuery query;
  query.limitStart = 0;
  query.limitEnd = kPageRows;
  query.holderTypeSet = true;  // the funds themselves, not their series
  query.holderType = 1;
  query.sortField = field;
  query.sortDirection = true;
  // The reply is posted to this thread, so it cannot arrive before the id is expected.
  request_id_ = web->GetCirHolderDataPageList(query);
  replies_.Expect(request_id_);
}

void FundGridTestPage::OnPage(bool ok, const data_web_signal::GetCirHolderDataPageListRsp& reply) {
  // A failed reply leaves the shown model and the page count as they were.
  if (!ok) return;
  ++pages_shown_;
  auto* model = new GridModelPeSmlj;
  model->SetData(reply.records, true, reply.total);
  model->OnSortField().Add(this, [this](void* field) {
    // Ask just sends the request. The model raising this signal is replaced later, when the posted
    // reply arrives, not while its own handler runs.
    Ask(static_cast<const wchar_t*>(field));
    return true;
  });
  grid_->SetDataModel(model, 1);  // deletes the previous model
  model_ = model;
  model->RefreshData();
}

}  // namespace fund_grid_test
