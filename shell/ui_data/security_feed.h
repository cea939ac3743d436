// SecurityFeed is what a detail panel or a page takes for one security: its quote, its ticks,
// its money flow (the day's, pushed, and the last days), its market's trading status, the
// trading clock and the code table, and for the level-2 window the order queue and the
// tick-by-tick transactions. Each is a Subscription of the feed that exists when the owner
// gives its handler; all of them share one LinkRule, so the owner forgets and asks again in
// one step, once, when the link comes back (link_rule.h says when).
//
// The bound security (Bind) is taken from every per-security answer whether or not this owner
// asked for it: a detail panel shows the pushes of its security that another window's
// registration brings. What the owner asks for through a subscription's Ask is kept as well,
// and forgotten when the link drops. The market's shared records (trading status, clock, code
// table) are taken whoever asked for them.
//
// Thread safety: UI thread only (the thread that constructs it), checked in debug builds by its
// subscriptions and its rule.
#pragma once

#include <optional>
#include <vector>

#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"

namespace ui_data {

class SecurityFeed {
 public:
  using Quotes = Subscription<data_center::answers::StockHq>;
  using Ticks = Subscription<data_center::answers::TickData>;
  using DayFlow = Subscription<data_center::answers::StockMFlow>;
  using FlowDays = Subscription<data_center::answers::StockMFlowByDayEx>;
  using MarketStatus = Subscription<data_center::answers::RegStatus>;
  using Clock = Subscription<data_center::answers::RegCPTMin>;
  using CodeTable = Subscription<data_center::answers::RegCodes>;
  using OrderQueue = Subscription<data_center::answers::OrderQueue>;
  using Transactions = Subscription<data_center::answers::TransData>;

  // The owner's handler of each answer it takes; a feed has no subscription for an empty one.
  struct Handlers {
    Quotes::Deliver quote;
    Ticks::Deliver ticks;
    DayFlow::Deliver day_flow;
    FlowDays::Deliver flow_days;
    MarketStatus::Deliver market_status;
    Clock::Deliver clock;
    CodeTable::Deliver code_table;
    OrderQueue::Deliver order_queue;
    Transactions::Deliver transactions;
  };

  SecurityFeed(Handlers handlers, LinkRule::Owner link);
  SecurityFeed(const SecurityFeed&) = delete;
  SecurityFeed& operator=(const SecurityFeed&) = delete;

  // Binds the security: every per-security subscription takes its answers from now on (and no
  // longer those of the security bound before).
  void Bind(const Security& security);
  const Security& bound() const { return bound_; }

  // The subscriptions; REQUIRES: the owner gave the handler of the one it uses.
  Quotes& quotes() { return *quotes_; }
  Ticks& ticks() { return *ticks_; }
  FlowDays& flow_days() { return *flow_days_; }
  OrderQueue& order_queue() { return *order_queue_; }
  Transactions& transactions() { return *transactions_; }
  LinkRule& link() { return link_; }

 private:
  Security bound_;
  // First: its members (the subscriptions) go before it and leave it.
  LinkRule link_;
  std::optional<Quotes> quotes_;
  std::optional<Ticks> ticks_;
  std::optional<DayFlow> day_flow_;
  std::optional<FlowDays> flow_days_;
  std::optional<MarketStatus> market_status_;
  std::optional<Clock> clock_;
  std::optional<CodeTable> code_table_;
  std::optional<OrderQueue> order_queue_;
  std::optional<Transactions> transactions_;
};

}  // namespace ui_data
