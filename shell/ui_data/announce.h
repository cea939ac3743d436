// Announce hands an answer the program made itself to every subscription of its kind, as if the
// quote service had sent it: the data-file updater announces a new code table once the store
// reloaded it, so that every grid that shows codes rebuilds its rows. It carries no request id
// of anyone's (0), so only subscriptions that take every answer of the kind, or that pass
// answers without an id, receive it.
//
// Thread safety: UI thread only, like the adapter's emissions.
#pragma once

#include "shell/ui_data/hub_kinds.h"

namespace ui_data {

template <class Kind>
void Announce(const typename HubKind<Kind>::Answer& answer, const typename HubKind<Kind>::Request& request,
              const data_center::structs::ResultMsg& result) {
  HubKind<Kind>::Hub().emit(answer, request, result);
}

}  // namespace ui_data
