// The simulator's web pages (sim_pages.h).
#include "testing/web_server/sim_pages.h"

#include <cctype>
#include <map>

#include "testing/web_server/request_checks.h"

namespace qrvl_testing::web {
namespace {

struct Stock {
  const char* setcode;  // "1" Shanghai, "0" Shenzhen
  // Kept as text, since a number would lose the leading zeros of 000001.
  const char* code;
  const char* name;
  const char* industry;
};

// A few securities of the simulated market.
const Stock kStocks[] = {
    {"1", "600000", "浦发银行", "银行"},
    {"1", "600519", "贵州茅台", "白酒"},
    {"0", "000001", "平安银行", "银行"},
    {"0", "300750", "宁德时代", "电池"},
};
constexpr char kStockList[] = "SH.600000,SH.600519,SZ.000001,SZ.300750";

// Matches the code as exact text. An unknown or empty code gives the first entry, 600000, so a
// page opened without a usable code still renders and callers need no null check.
const Stock& StockOf(const std::string& code) {
  for (const Stock& s : kStocks)
    if (code == s.code) return s;
  return kStocks[0];
}

// A target without '?' gives an empty string, which StockOf turns into the first stock and List
// takes as no article. The value is raw client input; the callers pass it through Digits.
std::string QueryValue(const RecordedRequest& r, const std::string& name) {
  const size_t q = r.target.find('?');
  return q == std::string::npos ? std::string() : FormValue(r.target.substr(q + 1), name);
}

// Digits only: whatever the address carries never reaches the page as markup.
std::string Digits(const std::string& s, size_t max) {
  // Other characters are skipped rather than ending the scan: "SH600519" with max 6 gives 600519,
  // "abc" gives an empty string.
  std::string out;
  // isdigit is undefined for negative values, which UTF-8 bytes are where char is signed; hence
  // the cast.
  for (char c : s)
    if (std::isdigit(static_cast<unsigned char>(c)) && out.size() < max) out += c;
  return out;
}

// The bridge as pages call it: a prompt whose default text is the call, and the answer the
// client runs as nativeCallback (shown in the page's answer line).
constexpr char kBridgeScript[] =
    "<script>"
    "var velkSeq=0;"
    "function velk(cmd,args){velkSeq+=1;prompt('','velk://[\"'+cmd+'\",'+velkSeq+','+JSON.stringify(args||{})+']');"
    "return false;}"
    "function openStock(setcode,code){return velk('open.stock',{setcode:setcode,code:code,type:'1',"
    "stockList:'SH.600000,SH.600519,SZ.000001,SZ.300750'});}"
    "window.nativeCallback=function(id,status,json){var a=document.getElementById('answer');"
    "if(a)a.textContent='answer '+id+' '+status+' '+json;};"
    "</script>";

// The body background has to stay equal to kSimPageBackground in the header, which pixel tests
// compare with. Rises are red and falls green, as is usual on Chinese markets.
constexpr char kStyle[] =
    "<style>"
    "html,body{margin:0;background:#1b1d22;color:#d6d9de;font:14px 'Noto Sans CJK SC',sans-serif}"
    "h1{font-size:20px;margin:0;padding:12px 16px;background:#23262d;color:#ffffff;border-bottom:2px solid #e0322d}"
    "h2{font-size:15px;color:#f0b90b;margin:16px 16px 6px}"
    "table{border-collapse:collapse;margin:0 16px}td{padding:4px 12px;border-bottom:1px solid #2c3038}"
    "td.k{color:#8a9099}a{color:#4fa3ff;text-decoration:none}.up{color:#e0322d}.down{color:#19b35a}"
    "ul{margin:0;padding:0 16px;list-style:none}li{padding:6px 0;border-bottom:1px solid #2c3038}"
    "p{margin:8px 16px;line-height:22px}#answer{margin:8px 16px;color:#8a9099;font-size:12px}"
    "button{margin:8px 16px;background:#e0322d;color:#fff;border:0;padding:6px 18px}"
    "</style>";

// Joins parts that are already markup; nothing is escaped here. |on_load| lands in a double-quoted
// attribute, so it may hold single quotes only; a call carrying JSON needs a script block instead,
// as in DecisionArticle. When it is empty the attribute is left out. The answer div is where
// nativeCallback writes.
std::string Page(const std::string& title, const std::string& body, const std::string& on_load = "") {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title + "</title>" + kStyle +
         kBridgeScript + "</head><body" + (on_load.empty() ? "" : " onload=\"" + on_load + "\"") + "><h1>" + title +
         "</h1>" + body + "<div id='answer'></div></body></html>";
}

// Whatever headers Text() set are cleared first, so the reply carries one Content-Type, with the
// charset the Chinese text needs. no-store keeps the client from showing a cached page.
HttpReply Html(std::string body) {
  HttpReply r = HttpReply::Text(std::move(body));
  r.headers.clear();
  r.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

// For 600000 the handler is openStock('1','600000'), with single quotes because the attribute
// takes the double ones. velk returns false and the handler passes that on, so the '#' link is not
// followed.
std::string StockLink(const Stock& s) {
  return std::string("<a href='#' onclick=\"return openStock('") + s.setcode + "','" + s.code + "')\">" + s.name +
         "(" + s.code + ")</a>";
}

// The title and the company table follow the stock, so code=300750 shows a Shenzhen listing; the
// financial figures and the two peer links are fixed.
std::string F10(const RecordedRequest& r) {
  const Stock& s = StockOf(Digits(QueryValue(r, "code"), 6));
  const std::string title = std::string("F10 ") + s.code + " " + s.name;
  const std::string body =
      std::string("<h2>公司概况</h2><table>") + "<tr><td class='k'>证券代码</td><td>" + s.code + "</td></tr>" +
      "<tr><td class='k'>证券简称</td><td>" + s.name + "</td></tr>" + "<tr><td class='k'>所属行业</td><td>" +
      s.industry + "</td></tr>" + "<tr><td class='k'>上市市场</td><td>" + (s.setcode[0] == '1' ? "上海" : "深圳") +
      "</td></tr></table>" +
      "<h2>财务摘要</h2><table><tr><td class='k'>每股收益</td><td class='up'>1.52</td></tr>"
      "<tr><td class='k'>净资产收益率</td><td>9.81%</td></tr><tr><td class='k'>营业收入同比</td>"
      "<td class='down'>-3.20%</td></tr></table>"
      "<h2>同行业</h2><ul>" +
      "<li>" + StockLink(kStocks[0]) + "</li><li>" + StockLink(kStocks[2]) + "</li></ul>";
  return Page(title, body, "velk('user.info',{})");
}

// The list pages share one shape: items that open their article, each with a stock link.
std::string List(const std::string& kind, const RecordedRequest& r) {
  const std::string code = Digits(QueryValue(r, "code"), 6);
  const Stock& s = StockOf(code);
  // A number selects the article view; a missing or non-numeric value is empty and gives the list.
  // It is not checked against the items below, so article=7 gets a page too.
  const std::string article = Digits(QueryValue(r, "article"), 3);
  const std::string path = r.path + "?code=" + s.code;
  if (!article.empty()) {
    const std::string body = "<p>" + std::string(s.name) + kind + "第" + article +
                             "篇：本文为模拟市场的示例正文，内容仅供测试使用。</p><p>相关个股：" + StockLink(s) +
                             "、" + StockLink(kStocks[1]) + "</p><p><a href='" + path + "'>返回列表</a></p>";
    return Page(kind + " " + article, body);
  }
  std::string items;
  const char* heads[] = {"业绩快报", "股东大会决议", "机构调研纪要", "经营数据公告", "行业动态"};
  for (int i = 0; i < 5; ++i) {
    // Stock links cycle through the table: with four stocks, item 4 starts again at entry 0. The
    // headline names the page's own stock, so the two can differ.
    const Stock& about = kStocks[static_cast<size_t>(i) % (sizeof kStocks / sizeof kStocks[0])];
    // The client opens an article in its web pop-up window ("open.zx-info-list").
    const std::string href = path + "&article=" + std::to_string(i + 1);
    // Returning velk's false cancels the navigation, so the list stays open while the client gets
    // the pop-up call. The plain href leads to the same article where scripts do not run.
    items += "<li><a href='" + href + "' onclick=\"return velk('open.zx-info-list',{url:location.origin+'" + href +
             "'})\">" + s.name + heads[i] + "</a> " + StockLink(about) + "</li>";
  }
  return Page(std::string(s.name) + " " + kind, "<ul>" + items + "</ul>", "velk('user.info',{})");
}

// SimPageFor sends four keys here and three are tested, so the final return is the account-opening
// page. A further key needs its own branch, or it would show that page.
std::string Service(const std::string& key) {
  if (key == "IDR_URL_FEEDBACK") {
    return Page("意见反馈", "<p>请写下您的意见：</p><p><textarea rows='4' cols='40'></textarea></p>"
                            "<button onclick=\"velk('click.id',{id:'submit'})\">提交</button>");
  }
  if (key == "IDR_URL_ONLINE_SERVICE") {
    return Page("在线客服", "<p>客服：您好，请问有什么可以帮您？</p>"
                            "<button onclick=\"velk('user.info',{type:'kefu',msg:'kefuMsg'})\">模拟客服新消息</button>"
                            "<p><a href='#' onclick=\"return velk('open_browser',{url:'https://example.com/help'})\">"
                            "在浏览器中打开帮助</a></p>",
                "velk('user.info',{})");
  }
  if (key == "IDR_URL_CUSTOMER_SERVICE") return Page("客户服务", "<p>服务热线：400-000-0000（模拟）</p>");
  return Page("开户", "<p>模拟开户流程：第一步，填写基本信息。</p><button>下一步</button>");
}

std::string Home() {
  std::string rows;
  // Matched to kStocks by position, and the loop is bounded by kStocks, so a stock added there
  // needs an entry here. The leading sign picks the colour class: "-0.48%" is shown as down.
  const char* changes[] = {"+1.25%", "-0.48%", "+0.31%", "+2.10%"};
  for (size_t i = 0; i < sizeof kStocks / sizeof kStocks[0]; ++i) {
    rows += "<tr><td>" + StockLink(kStocks[i]) + "</td><td class='" + (changes[i][0] == '+' ? "up" : "down") + "'>" +
            changes[i] + "</td></tr>";
  }
  return Page("首页", "<h2>今日关注</h2><table>" + rows + "</table><h2>要闻</h2><ul><li>" +
                          "<a href='/live'>7x24小时直播</a></li><li><a href='/msgcenter'>消息中心</a></li></ul>",
              "velk('user.info',{})");
}

std::string Live() {
  std::string items;
  const char* lines[] = {"09:30 沪指高开0.2%", "09:45 银行板块走强", "10:05 白酒股震荡"};
  for (size_t i = 0; i < 3; ++i) items += std::string("<li>") + lines[i] + " " + StockLink(kStocks[i]) + "</li>";
  return Page("直播", "<ul>" + items + "</ul>");
}

// The count sent on load equals the unread entries listed in the body; change them together.
std::string MessageCentre() {
  return Page("消息中心", "<ul><li>系统消息：欢迎使用（未读）</li><li>预警：浦发银行涨幅超过1%（未读）</li>"
                          "<li>公告提醒：贵州茅台发布年报（未读）</li></ul>",
              "velk('msgcenter.notify_unread_msg_count',{count:3})");
}

std::string Legal(const std::string& title) {
  return Page(title, "<p>本页为模拟条款文本，仅用于测试客户端的网页显示。</p><p>第一条 ……</p><p>第二条 ……</p>");
}

// A decision article with its stock pool: the call the article makes on load, and the same call
// listed for the engine's probe when no real engine renders the page.
std::string DecisionArticle(const std::string& title, const std::string& pool) {
  // Same shape as velk builds (command, call id, arguments), with a fixed id. |pool| is inserted
  // unchanged, so it must be valid JSON and also a JavaScript expression.
  const std::string call = "velk://[\"user.info\",\"1\"," + pool + "]";
  // Built here rather than through Page, because the pool's double quotes would end the onload
  // attribute; a load listener in a script block avoids that. Browsers do not run a script of an
  // unknown type, so the listed call is data and is not made a second time.
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + title + "</title>" + kStyle + kBridgeScript +
         "<script type=\"application/x-velk-calls\">\n" + call + "\n</script>"
         "<script>window.addEventListener('load',function(){velk('user.info'," + pool + ");});</script>"
         "</head><body><h1>" + title + "</h1><p>本文为模拟文章，推荐股票见右侧股票池。</p>"
         "<p>" + StockLink(kStocks[0]) + " " + StockLink(kStocks[2]) + "</p><div id='answer'></div></body></html>";
}

// The strategy service's article list: opening the first article makes the call that names it,
// listed for the engine's probe too, so the client shows the article's tagged stocks.
std::string StrategyArticles() {
  const std::string params = "{\"params\":{\"articleId\":1,\"createTimeLong\":\"2026-12-16\"}}";
  const std::string call = "velk://[\"user.info\",\"1\"," + params + "]";
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Graspel策略</title>" + std::string(kStyle) +
         kBridgeScript + "<script type=\"application/x-velk-calls\">\n" + call + "\n</script>"
         "<script>window.addEventListener('load',function(){velk('user.info'," + params + ");});</script>"
         "</head><body><h1>Graspel策略</h1><ul>"
         "<li><a href='#' onclick=\"velk('user.info'," + params + ");return false;\">龙头股的接力（2026-12-16）</a></li>"
         "<li>潜力股观察（2026-12-15）</li></ul></body></html>";
}

std::string ListedCode(const Stock& s) { return std::string(s.code) + (s.setcode[0] == '1' ? ".SH" : ".SZ"); }

// Builds the article's argument object as JSON text, with the whole stock table as its pool.
// IDR_URL_JRFK elements carry a block code and a date; the others carry a subject and a publish
// time, plus an id for IDR_URL_JZCL or else the industry. Nothing is escaped, so table texts must
// not contain quotes or backslashes.
std::string DecisionPool(const std::string& key) {
  constexpr char kDate[] = "2026-12-18";
  std::string stocks;
  for (size_t i = 0; i < sizeof kStocks / sizeof kStocks[0]; ++i) {
    const Stock& st = kStocks[i];
    // Left open for the branches to add fields; the closing brace comes when it is appended. For
    // IDR_URL_JZCL the first element begins {"stockCode":"600000.SH","id":1.
    std::string element = "{\"stockCode\":\"" + ListedCode(st) + "\"";
    if (key == "IDR_URL_JRFK") {
      element += ",\"blockCode\":\"880501\",\"date\":\"" + std::string(kDate) + "\"";
    } else {
      if (key == "IDR_URL_JZCL") element += ",\"id\":" + std::to_string(i + 1);
      else element += ",\"blockName\":\"" + std::string(st.industry) + "\"";
      element += ",\"subjectNature\":\"业绩增长\",\"publishTime\":\"" + std::string(kDate) + "\"";
    }
    stocks += (i ? "," : "") + element + "}";
  }
  if (key == "IDR_URL_JRFK") {
    return "{\"type\":\"风口\",\"params\":{\"articleType\":1},\"data\":{\"hotspotName\":\"银行\","
           "\"blockCode\":\"880501\",\"stock\":[" + stocks + "]}}";
  }
  const std::string type = key == "IDR_URL_CBJJ" ? "财报掘金" : key == "IDR_URL_GSXT" ? "Graspel形态" : "价值策略";
  const std::string params = key == "IDR_URL_JZCL" ? "{\"productColumnId\":31}" : "{\"cId\":11,\"productColumnId\":21}";
  return "{\"type\":\"" + type + "\",\"params\":" + params + ",\"data\":{\"stock\":[" + stocks + "]}}";
}

// The sector sentiment page asks for two industry sectors, one with two members, on load and
// shows the decoded answer in a table.
std::string Sentiment() {
  // Expects base64 of a JSON object with a block array. The table body is replaced, so a repeated
  // answer does not double the rows. chgRatio must be a number for toFixed: 1.5 shows as 1.50%.
  const std::string script =
      "<script>function onSentiment(b64){var a=JSON.parse(atob(b64)),rows='';"
      "a.block.forEach(function(b){rows+='<tr><td>'+b.blockId+'</td><td>'+b.chgRatio.toFixed(2)+'%</td><td class=up>'+"
      "b.upNum+'</td><td class=down>'+b.downNum+'</td><td>'+b.constituentStockNum+'</td></tr>';});"
      "document.getElementById('rows').innerHTML=rows;}</script>";
  // The callback name must match the function in the script above. Single quotes throughout,
  // because Page puts this into a double-quoted attribute. The second sector leaves its stock
  // field out.
  const std::string ask =
      "velk('user.info',{type:'get_data',data:{callback:'onSentiment',reqid:'1',block:["
      "{blockId:800880301,stock:[100600000,200000001]},{blockId:800880302}]}})";
  return Page("舆情监控",
              script + "<table><tr><td class='k'>板块</td><td class='k'>涨跌幅</td><td class='k'>上涨</td>"
                       "<td class='k'>下跌</td><td class='k'>成分股</td></tr><tbody id='rows'></tbody></table>",
              ask);
}

// The dynamic-selection condition form: "选股" hands its conditions to the client.
std::string DynamicStock() {
  const std::string ask =
      "return velk('user.info',{type:'dynamicStock',data:{showField:['price','chg'],page:1,pageSize:20,"
      "conditions:[{field:'chg',op:'>',value:3}]}})";
  return Page("动态选股",
              "<p>条件：涨跌幅 &gt; 3%</p><button onclick=\"" + ask + "\">选股</button>");
}

}  // namespace

// The key alone chooses the page; the request is read just by the F10 and list pages, for their
// query. The keys of the branches do not overlap, so their order is free.
std::optional<HttpReply> SimPageFor(const std::string& key, const RecordedRequest& request) {
  if (key == "IDR_URL_STOCK_F10" || key == "IDR_URL_SHSTOCK_F10" || key == "IDR_URL_SZSTOCK_F10")
    return Html(F10(request));
  static const std::map<std::string, std::string> kLists = {
      {"IDR_URL_NEWS", "新闻"},           {"IDR_URL_ST_DLG_NEWS", "新闻"},
      {"IDR_URL_ST_DLG_NOTICE", "公告"},  {"IDR_URL_ST_DLG_REPORT", "研报"},
      {"IDR_URL_HANGYE_NEWS", "行业新闻"}, {"IDR_URL_DIYU_NEWS", "地域新闻"},
      {"IDR_URL_TICAI_NEWS", "题材新闻"},  {"IDR_URL_BIG_BOARD_NEWS", "大盘新闻"},
      {"IDR_URL_ZX_LIST_NEWS", "新闻"},    {"IDR_URL_ZX_LIST_NOTICE", "公告"},
      {"IDR_URL_ZX_LIST_REPORT", "研报"},
  };
  auto list = kLists.find(key);
  if (list != kLists.end()) return Html(List(list->second, request));
  if (key == "IDR_URL_FEEDBACK" || key == "IDR_URL_CUSTOMER_SERVICE" || key == "IDR_URL_ONLINE_SERVICE" ||
      key == "IDR_URL_OPEN_ACCOUNT")
    return Html(Service(key));
  // A key added here also needs its fields and type in DecisionPool, which otherwise gives it the
  // type 价值策略.
  static const std::map<std::string, std::string> kDecisionPages = {
      {"IDR_URL_JRFK", "今日风口"}, {"IDR_URL_CBJJ", "财报掘金"},
      {"IDR_URL_GSXT", "Graspel形态"}, {"IDR_URL_JZCL", "价值策略"},
  };
  auto decision = kDecisionPages.find(key);
  if (decision != kDecisionPages.end()) return Html(DecisionArticle(decision->second, DecisionPool(key)));
  if (key == "IDR_URL_GSCL") return Html(StrategyArticles());
  if (key == "IDR_URL_SENTIMENT") return Html(Sentiment());
  if (key == "IDR_URL_DYNAMIC_STOCK") return Html(DynamicStock());
  if (key == "IDR_URL_TREND_ANALYSIS")
    return Html(Page("大势分析", "<p>两市成交、资金与情绪的每日解读（模拟）</p>"));
  if (key == "IDR_URL_PAGE_PE_OVERLOOK")
    return Html(Page("私募总览", "<p>阳光私募 128 家，本季新进增持 12 只个股（模拟）</p>"));
  return std::nullopt;
}

std::vector<std::pair<std::string, HttpHandler>> SimPageRoutes() {
  // The pages are rendered once, when the routes are built. Each handler owns its text by value
  // and copies it into a new reply, so it can be called repeatedly and does not depend on this
  // function's locals.
  auto fixed = [](std::string body) { return [body](const RecordedRequest&) { return Html(body); }; };
  return {
      {"/home", fixed(Home())},
      {"/live", fixed(Live())},
      {"/msgcenter", fixed(MessageCentre())},
      {"/legal/agreement", fixed(Legal("用户协议"))},
      {"/legal/privacy", fixed(Legal("隐私政策"))},
      {"/legal/risk", fixed(Legal("风险揭示书"))},
      {"/help", fixed(Legal("帮助"))},
  };
}

}  // namespace qrvl_testing::web
