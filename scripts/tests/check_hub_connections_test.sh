#!/usr/bin/env bash
# scripts/check-hub-connections on small planted trees: a window's direct connection to a quote
# or web hub, its include of a hub's header or its use of a web hub's accessor fails; the same in
# the kit, the adapter, the web client or a test passes.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-hub-connections"
failures=0

# One case: the file planted (path and line) and whether the check must fail.
run() {
  local name=$1 path=$2 line=$3 expected=$4
  local top
  top=$(mktemp -d)
  mkdir -p "$top/data_center/answers" "$(dirname "$top/$path")"
  echo '  ANSWER("stockHq", StockHq, RegStockHq_ans, RegStockHq_req, StockHq, GetStockHqSignal) \' \
    >"$top/data_center/answers/answer_kinds.h"
  mkdir -p "$top/webapi"
  echo 'DataSignalHub* GetDataSignalHub();' >"$top/webapi/web_signal_hubs.h"
  printf '%s\n' "$line" >>"$top/$path"
  local got=0
  "$check" "$top" >"$top/out.txt" 2>&1 || got=1
  if [ "$got" != "$expected" ]; then
    echo "case \"$name\": expected exit $expected, got $got"
    cat "$top/out.txt"
    failures=$((failures + 1))
  fi
  rm -rf "$top"
}

quote='  data_center::GetStockHqSignal().connect(this, &Chart::OnQuote);'
web='  data_web_signal::GetDataSignalHub()->m_sigGetSingleFile.connect(this, &Chart::OnFile);'
include='#include "data_center/datacenter_signal.h"'
run "a window's quote connection" charts/x/chart.cpp "$quote" 1
run "a window's web connection" panels/x/panel.h "$web" 1
run "a window's include of the hub's header" charts/x/chart.cpp "$include" 1
web_use='  auto* hub = data_web_signal::GetDataSignalHub();'
web_include='#include "webapi/web_signal_hubs.h"'
run "a window's use of a web hub" charts/x/chart.cpp "$web_use" 1
run "a window's include of the web hubs' header" app/x/frame.cpp "$web_include" 1
run "a window's receiver by kind" push/x/frame.cpp '  banners_(ui_data::web_answers::GetHomeBanner{}, OnBanner),' 0
run "the kit's use of a web hub" shell/ui_data/web_kinds.cpp "$web_use" 0
run "the web client's include" webapi/data_web_delivery.cpp "$web_include" 0
run "a window without any" charts/x/chart.cpp '  feeds_ = std::make_unique<Feeds>(this);' 0
run "the kit's connection" shell/ui_data/hub_kinds.cpp "$quote" 0
run "the adapter's include" app/data_center_adapter/adapter.cpp "$include" 0
run "a test's connection" charts/x/tests/chart_test.cpp "$quote" 0

[ "$failures" -eq 0 ] && echo "check-hub-connections self-test: all cases passed"
exit $((failures > 0))
