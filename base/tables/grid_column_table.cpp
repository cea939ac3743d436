/*
 * Holds the grid columns as constant rows and serves them by id. On first use the raw rows are
 * turned into one shared table of GridColumnDef, whose titles are real strings; later calls return
 * that same table. GridColumnRow is the range check that copying, title and format lookups go
 * through, and each of those picks its own answer for an id it rejects. Models never touch the
 * shared rows: they receive copies, made by AssignWithKey, and alter those.
 */
#include "base/tables/grid_column_table.h"

namespace {

// DrawText flag sets of the cells.
constexpr uint32_t kRight = 0x26;          // DT_SINGLELINE | DT_VCENTER | DT_RIGHT
// DT_LEFT is zero, so only the single-line and centring bits remain: 0x20 + 0x04 = 0x24.
constexpr uint32_t kLeft = 0x24;           // DT_SINGLELINE | DT_VCENTER | DT_LEFT
constexpr uint32_t kCenter = 0x25;         // DT_SINGLELINE | DT_VCENTER | DT_CENTER
// The left-aligned set plus 0x8000, so text too long for the cell ends in dots instead of being
// cut off.
constexpr uint32_t kLeftEllipsis = 0x8024; // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS
// Carries neither DT_SINGLELINE nor DT_VCENTER: the text has to break over several lines, and
// DrawText centres vertically only in single-line mode.
constexpr uint32_t kWrap = 0x2010;         // DT_WORDBREAK | DT_EDITCONTROL

// A row as it can stand in a constexpr array: the title is a pointer to a literal, and there is no
// key because table rows leave it empty. GridColumnTable turns it into a GridColumnDef.
struct RawRow {
  int32_t id;
  int32_t width;
  uint32_t format;
  const wchar_t* title;
};

// The position of a row must equal its id, since lookups index by id and never search. A new row
// therefore goes at the end, together with a higher kGridColumnCount. Too many rows fail to
// compile, but too few compile and leave zeroed rows with a null title, from which no std::wstring
// may be built.
constexpr RawRow kRows[kGridColumnCount] = {
    {0, 90, kLeft, L"代码"},
    {1, 90, kLeft, L"名称"},
    {2, 85, kRight, L"涨幅"},
    {3, 85, kRight, L"最新"},
    {4, 85, kRight, L"涨跌"},
    {5, 110, kRight, L"成交量"},
    {6, 110, kRight, L"成交额"},
    {7, 110, kRight, L"主力净买"},
    {8, 110, kRight, L"1日主力净买"},
    {9, 110, kRight, L"3日主力净买"},
    {10, 110, kRight, L"5日主力净买"},
    {11, 130, kRight, L"10日主力净买"},
    {12, 85, kRight, L"主力净买占比"},
    {13, 85, kRight, L"3日主力净买占比"},
    {14, 85, kRight, L"5日主力净买占比"},
    {15, 150, kRight, L"10日主力净买占比"},
    {16, 85, kRight, L"换手率"},
    {17, 85, kRight, L"量比"},
    {18, 85, kRight, L"振幅"},
    {19, 85, kRight, L"涨速"},
    {20, 85, kRight, L"市盈率(动)"},
    {21, 110, kRight, L"流通股本"},
    {22, 110, kRight, L"流通市值"},
    {23, 110, kRight, L"总股本"},
    {24, 110, kRight, L"总市值"},
    {25, 85, kRight, L"每股收益"},
    {26, 85, kRight, L"市净率"},
    {27, 110, kRight, L"入选日期"},
    {28, 90, kRight, L"昨收"},
    {29, 90, kRight, L"今开"},
    {30, 90, kRight, L"最高"},
    {31, 90, kRight, L"最低"},
    {32, 120, kRight, L"持仓量"},
    {33, 110, kRight, L"日增仓"},
    {34, 80, kRight, L"报价单位"},
    {35, 80, kRight, L"报价货币"},
    {36, 90, kRight, L"昨结"},
    {37, 90, kRight, L"买入"},
    {38, 90, kRight, L"卖出"},
    {39, 90, kRight, L"净值"},
    {40, 110, kRight, L"所属行业"},
    {41, 80, kRight, L"涨停家数"},
    {42, 110, kRight, L"领涨股"},
    {43, 85, kRight, L"上涨家数"},
    {44, 85, kRight, L"下跌家数"},
    {45, 85, kRight, L"平盘家数"},
    {46, 110, kRight, L"超大单净买"},
    {47, 110, kRight, L"超大单占比"},
    {48, 110, kRight, L"大单净买"},
    {49, 110, kRight, L"大单占比"},
    {50, 110, kRight, L"中单净买"},
    {51, 110, kRight, L"中单占比"},
    {52, 110, kRight, L"小单净买"},
    {53, 110, kRight, L"小单占比"},
    {54, 85, kRight, L"涨跌幅"},
    {55, 85, kRight, L"连涨天数"},
    {56, 85, kRight, L"3日涨幅"},
    {57, 85, kRight, L"5日涨幅"},
    {58, 85, kRight, L"10日涨幅"},
    {59, 110, kRight, L"涨停类型"},
    {60, 110, kRight, L"最后涨停时间"},
    {61, 110, kRight, L"最新封单量"},
    {62, 125, kRight, L"最新封成比"},
    {63, 110, kRight, L"首次涨停时间"},
    {64, 85, kRight, L"开板数"},
    {65, 85, kRight, L"连板数"},
    {66, 185, kRight, L"几天几板"},
    {67, 95, kRight, L"日均换手率"},
    {68, 85, kRight, L"龙虎榜"},
    {69, 85, kRight, L"开板时间"},
    {70, 85, kRight, L"封板时间"},
    {71, 85, kRight, L"持续时间"},
    {72, 100, kRight, L"期间最低涨幅"},
    {73, 90, kRight, L"首次封单量"},
    {74, 90, kRight, L"首次封成比"},
    {75, 110, kRight, L"超大单流入"},
    {76, 110, kRight, L"超大单流出"},
    {77, 110, kRight, L"大单流入"},
    {78, 110, kRight, L"大单流出"},
    {79, 110, kRight, L"中单流入"},
    {80, 110, kRight, L"中单流出"},
    {81, 110, kRight, L"小单流入"},
    {82, 110, kRight, L"小单流出"},
    {83, 110, kRight, L"2日主力追踪"},
    {84, 110, kRight, L"3日主力追踪"},
    {85, 110, kRight, L"5日主力追踪"},
    {86, 110, kRight, L"入选时间"},
    {87, 110, kLeft, L"日期"},
    {88, 400, kLeft, L"上榜类型"},
    {89, 110, kRight, L"上榜买比"},
    {90, 90, kRight, L"买入席位"},
    {91, 90, kRight, L"卖出席位"},
    {92, 210, kLeftEllipsis, L"行业分类"},
    {93, 240, kLeftEllipsis, L"概念分类（右键查看全部）"},
    {94, 110, kRight, L"封成比"},
    {95, 110, kRight, L"涨停时间"},
    {96, 110, kRight, L"上榜日涨幅"},
    {97, 90, kRight, L"上榜次数"},
    {98, 90, kRight, L"对倒占比"},
    {99, 100, kRight, L"两连板概率"},
    {100, 100, kRight, L"三连板概率"},
    {101, 110, kRight, L"次日成功率"},
    {102, 90, kRight, L"3日成功率"},
    {103, 90, kRight, L"5日成功率"},
    {104, 90, kRight, L"10日成功率"},
    {105, 90, kRight, L"20日成功率"},
    {106, 110, kRight, L"次日平均涨幅"},
    {107, 100, kRight, L"3日平均涨幅"},
    {108, 100, kRight, L"5日平均涨幅"},
    {109, 110, kRight, L"10日平均涨幅"},
    {110, 110, kRight, L"20日平均涨幅"},
    {111, 90, kRight, L"买卖比"},
    {112, 500, kLeft, L"营业部名称"},
    {113, 90, kLeft, L"席位类型"},
    {114, 90, kRight, L"资金实力"},
    {115, 130, kLeft, L"风险数量"},
    {116, 900, kLeft, L"风险项"},
    {117, 90, kLeft, L"板块名称"},
    {118, 85, kLeft, L"热度指数"},
    {119, 100, kLeft, L"板块涨跌幅"},
    {120, 90, kLeft, L"龙头股"},
    {121, 90, kLeft, L"股票代码"},
    {122, 90, kLeft, L"私募个数"},
    {123, 90, kLeft, L"外资个数"},
    {124, 120, kLeft, L"私募持股量"},
    {125, 120, kLeft, L"持股周期"},
    {126, 238, kLeftEllipsis, L"股东名称"},
    {127, 160, kCenter, L"近两年操作股票数"},
    {128, 120, kCenter, L"平均回报率"},
    {129, 100, kLeft, L"最大回报率"},
    {130, 100, kLeft, L"最大资金量"},
    {131, 130, kCenter, L"年化收益率"},
    {132, 100, kWrap, L"披露后90日平均涨跌"},
    {133, 100, kWrap, L"披露后90日上涨成功率"},
    {134, 140, kCenter, L"近两年成功率"},
    {135, 130, kLeft, L"私募持股比例"},
    {136, 130, kLeft, L"投入资金"},
    {137, 120, kLeft, L"最新加仓时间"},
    {138, 120, kLeft, L"最新披露时间"},
    {139, 120, kLeft, L"报告期时间"},
    {140, 90, kLeft, L"动向"},
    {141, 90, kLeft, L"增持力度"},
    {142, 100, kLeft, L"停板回报期"},
    {143, 110, kLeft, L"180日回报率"},
    {144, 110, kLeft, L"增持成本"},
    {145, 110, kLeft, L"增持数量"},
    {146, 110, kLeft, L"增持金额"},
    {147, 110, kLeft, L"增持比例"},
    {148, 110, kLeft, L"减持数量"},
    {149, 110, kLeft, L"减持金额"},
    {150, 110, kLeft, L"减持比例"},
    {151, 110, kLeft, L"结存数量"},
    {152, 90, kLeft, L"浮动盈亏"},
    {153, 90, kLeft, L"变动人"},
    {154, 150, kLeft, L"变动人与高管关系"},
    {155, 90, kLeft, L"高管姓名"},
    {156, 150, kLeft, L"职位"},
    {157, 150, kLeft, L"变动类型"},
    {158, 85, kCenter, L"相似度"},
    {159, 93, kCenter, L"开始日期"},
    {160, 93, kCenter, L"结束日期"},
    {161, 110, kCenter, L"3日最高收益%"},
    {162, 110, kCenter, L"3日最大亏损%"},
    {163, 110, kCenter, L"5日最高收益%"},
    {164, 110, kCenter, L"5日最大亏损%"},
    {165, 110, kCenter, L"10日最高收益%"},
    {166, 110, kCenter, L"10日最大亏损%"},
    {167, 257, kLeft, L"形态信号"},
    {168, 110, kLeft, L"员工持股价"},
    {169, 120, kLeft, L"员工持股价差"},
    {170, 400, kLeft, L"卡位属性"},
    {171, 257, kLeft, L"指标信号"},
    {172, 110, kLeft, L"关注位"},
    {173, 110, kLeft, L"风控位"},
    {174, 110, kLeft, L"初始仓位"},
    {175, 110, kLeft, L"推荐日期"},
    {176, 85, kRight, L"开盘涨幅"},
    {177, 110, kRight, L"外盘"},
    {178, 110, kRight, L"内盘"},
    {179, 110, kRight, L"涨停标签"},
    {180, 200, kLeft, L"所属题材（右键查看全部）"},
    {181, 93, kCenter, L"收盘价"},
    {182, 113, kCenter, L"沪股通净买额"},
    {183, 120, kCenter, L"沪股通买入金额"},
    {184, 132, kCenter, L"沪股通卖出金额"},
    {185, 137, kCenter, L"沪股通成交金额"},
    {186, 150, kRight, L"站稳5日均线天数"},
    {187, 150, kRight, L"站稳20日均线天数"},
    {188, 150, kRight, L"站稳D点天数"},
    {189, 110, kRight, L"销售毛利润"},
    {190, 110, kRight, L"每股净资产"},
    {191, 110, kRight, L"每股经营现金流"},
    {192, 110, kRight, L"营业总收入同比增长率"},
    {193, 110, kRight, L"净利润增长率"},
    {194, 110, kRight, L"每股收益增长率"},
    {195, 110, kRight, L"净利润"},
    {196, 110, kRight, L"每股未分配利润"},
    {197, 110, kRight, L"每股资产公积金"},
    {198, 110, kRight, L"每股股利"},
    {199, 110, kRight, L"资产负债率"},
    {200, 90, kRight, L"板块"},
    {201, 100, kRight, L"封单量"},
    {202, 100, kRight, L"封单金额"},
    {203, 140, kRight, L"最后涨停打开时间"},
};

}  // namespace

// The reference stays valid until static objects are destroyed at exit, so callers may keep it, or
// pointers to its rows, while the program runs.
const std::array<GridColumnDef, kGridColumnCount>& GridColumnTable() {
  // Initialising a function-local static runs the lambda once, even if several threads arrive
  // together; the others wait until the table is complete. It also lets code that runs during
  // start-up use the table, whatever the order in which source files are initialised.
  static const std::array<GridColumnDef, kGridColumnCount> table = [] {
    std::array<GridColumnDef, kGridColumnCount> t;
    // Copies every raw row to the same index and allocates its title string; this cost is paid on
    // the first call only.
    for (int32_t i = 0; i < kGridColumnCount; ++i)
      t[static_cast<size_t>(i)] = GridColumnDef{kRows[i].id, kRows[i].width, kRows[i].format,
                                                kRows[i].title, std::wstring()};
    return t;
  }();
  return table;
}

// Returns a pointer into the shared table, so nothing is copied and the caller must not free it.
const GridColumnDef* GridColumnRow(int32_t id) {
  // Both bounds are tested before the cast below, which would turn a negative id into a huge
  // index. Id 203 is the last one accepted; 204 gives nullptr.
  if (id < 0 || id >= kGridColumnCount) return nullptr;
  return &GridColumnTable()[static_cast<size_t>(id)];
}

// Works for any pair of rows, not only table rows, so a model can carry its own changed width or
// title over to another list entry.
GridColumnDef& GridColumnDef::AssignWithKey(GridColumnDef& target, const GridColumnDef& source,
                                            const std::wstring& key) {
  // With the same object on both sides there is nothing to copy, and only the key changes.
  if (&target != &source) target = source;
  // Has to follow the row copy, which brings the source's own key along and would overwrite a key
  // set earlier.
  target.key = key;
  return target;
}

GridColumnDef CopyGridColumn(int32_t id, const std::wstring& key) {
  const GridColumnDef* row = GridColumnRow(id);
  GridColumnDef copy;
  // The key is dropped here: CopyGridColumn(204, L"x") yields id -1, width 0 and empty title and
  // key, so callers can recognise a bad id by the -1.
  if (!row) return copy;
  // AssignWithKey returns a reference to the local copy, but this function returns by value, so
  // the caller gets an object of its own before the local goes away.
  return GridColumnDef::AssignWithKey(copy, *row, key);
}

std::wstring GetColumnTitle(int32_t id) {
  // Must come before the lookup, which answers nullptr for negative ids and would make the
  // row-number column's title empty. So -1 gives this caption, 1 the title of row 1, and 204 an
  // empty string.
  if (id < 0) return L"序号";
  const GridColumnDef* row = GridColumnRow(id);
  return row ? row->title : std::wstring();
}

uint32_t GridColumnFormat(int32_t id) {
  const GridColumnDef* row = GridColumnRow(id);
  // Negative ids land here too: the row-number column has a title of its own in GetColumnTitle but
  // takes the fallback flags 0x26.
  return row ? row->format : kRight;
}
