// The hub signal of each answer kind, by the kind's typed key (data_center::answers::StockHq,
// ...): HubKind<Kind>::Signal() is the signal the kit's subscriptions connect to, Answer and
// Request its record types. Expanded from the kind table, so a new kind needs nothing here.
// Only the kit includes it.
#pragma once

#include "data_center/datacenter_signal.h"

namespace ui_data {

template <class Kind>
struct HubKind;

#define QRVL_KIT_ANSWER_KIND(name, Stem, Ans, Req, Signal, Accessor)   \
  template <>                                                         \
  struct HubKind<data_center::answers::Stem> {                        \
    using Answer = data_center::structs::Ans;                         \
    using Request = data_center::structs::Req;                        \
    static auto& Hub() { return data_center::Accessor(); }            \
  };
QRVL_ANSWER_KINDS(QRVL_ANSWER_SKIP, QRVL_KIT_ANSWER_KIND, QRVL_ANSWER_SKIP)
#undef QRVL_KIT_ANSWER_KIND

}  // namespace ui_data
