/*
 * Builds the subscriptions whose handlers were given and joins them to one shared link rule. Bind
 * then points the per-security ones at a security, skipping those that do not exist.
 */
#include "shell/ui_data/security_feed.h"

#include <utility>

namespace ui_data {

namespace {

template <class Sub>
void Make(std::optional<Sub>& slot, typename Sub::Deliver deliver, LinkRule* rule) {
  // An empty handler leaves the slot empty, which BindTo and TakeAll check.
  if (deliver) slot.emplace(std::move(deliver), rule);
}

template <class Sub>
void BindTo(std::optional<Sub>& slot, const Security& security) {
  if (slot) slot->Bind(security);
}

template <class Sub>
void TakeAll(std::optional<Sub>& slot) {
  if (slot) slot->TakeEveryAnswer();
}

}  // namespace

SecurityFeed::SecurityFeed(Handlers handlers, LinkRule::Owner link) : link_(std::move(link)) {
  Make(quotes_, std::move(handlers.quote), &link_);
  Make(ticks_, std::move(handlers.ticks), &link_);
  Make(day_flow_, std::move(handlers.day_flow), &link_);
  Make(flow_days_, std::move(handlers.flow_days), &link_);
  Make(market_status_, std::move(handlers.market_status), &link_);
  Make(clock_, std::move(handlers.clock), &link_);
  Make(code_table_, std::move(handlers.code_table), &link_);
  Make(order_queue_, std::move(handlers.order_queue), &link_);
  Make(transactions_, std::move(handlers.transactions), &link_);
  // Without this, these three would drop answers carrying another owner's positive request id.
  TakeAll(market_status_);
  TakeAll(clock_);
  TakeAll(code_table_);
}

void SecurityFeed::Bind(const Security& security) {
  bound_ = security;
  BindTo(quotes_, security);
  BindTo(ticks_, security);
  BindTo(day_flow_, security);
  // The order queue and transactions are not bound: their answers are matched by request id, not
  // by security.
  BindTo(flow_days_, security);
}

}  // namespace ui_data
