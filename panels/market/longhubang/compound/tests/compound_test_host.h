// The test host of the compound-filter rows: a kit page with the stock list and its header, the
// rows of the day's list as the local web service sends it, the quote controller started while
// the page is shown, and a criteria handler of its own (the page of a later change stands in
// its place).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/longhubang/compound/compound_filter_controller.h"
#include "panels/market/longhubang/compound/compound_rows.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

namespace longhubang_test {

class CompoundTestHost : public page_kit::KitPageWith<>,
                         public longhubang::IZxsbCriteriaHandler,
                         public longhubang::IHqZxsbCompoundFilterHandlder {
 public:
  // The top-trader container's type: a page type the window knows, whose own page this program lacks.
  static constexpr uint16_t kType = 50;
  explicit CompoundTestHost(const PageCreateContext& context);
  ~CompoundTestHost() override;

  // The day's rows as the last list reply brought them (empty before it).
  const longhubang::ZxsbRows& stocks() const { return stocks_; }
  bool next_day_available() const { return next_day_available_; }
  DuiLib::CListUI* list() const { return list_; }
  CListContainerElementExUI* Row(int i) const;
  // The index of the record row |i| shows; -1 for none.
  int RecordOf(int i) const;
  longhubang::MarketLongHuBangZxsbCompoundFilterController& controller() { return controller_; }
  longhubang::CompoundListSort& sort() { return sort_; }
  int quote_refreshes() const { return quote_refreshes_; }
  void set_relation(longhubang::DateRelation relation) { relation_ = relation; }

  void GetFollowedSeatNames(const std::vector<std::string>&, std::vector<std::wstring>&) override {}
  bool HasNextDayData() override { return next_day_available_ && relation_ == longhubang::DateRelation::kEarlier; }
  bool IsSecondLatestDate() override { return relation_ == longhubang::DateRelation::kSecondLatest; }
  double GetQuoteValue(int16_t market, const std::string& code) override;
  void OnQuotesUpdated() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnStockList(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply);

  DUI_DECLARE_MESSAGE_MAP()
  void OnHeaderClick(DuiLib::TNotifyUI& msg);

  struct Alive {
    CompoundTestHost* host = nullptr;
  };
  DuiLib::CListUI* list_ = nullptr;
  longhubang::ZxsbRows stocks_;
  bool next_day_available_ = false;
  longhubang::DateRelation relation_ = longhubang::DateRelation::kNoList;
  int quote_refreshes_ = 0;
  int64_t request_ = 0;
  longhubang::CompoundListSort sort_;
  longhubang::MarketLongHuBangZxsbCompoundFilterController controller_;
  std::unique_ptr<DuiLib::CDialogBuilder> builder_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockRsp> replies_;
};

}  // namespace longhubang_test
