// The one way test code reaches the compact intraday chart's private state: a peer holding a
// reference to each of its fields under the field's own name, made on the spot by Peer(chart).
#pragma once

#include "charts/common/tests/chart_test_peer.h"
#include "charts/intraday/super_fs_line_chart.h"

// Gives test code read and write access to a compact chart's state by binding one reference per
// field when it is constructed from that chart. Nothing is copied, so writing through a peer
// changes the chart itself, and a read sees whatever the chart holds at that moment. A test can
// therefore plant state, let the chart handle an answer or a quote, and check the outcome through
// a newly made peer. The peer owns nothing and must not be used after its chart is destroyed. A
// chart field needs both a reference member here and an entry in the constructor's list.
class SuperFSLineChartTestPeer {
 public:
  // Reference members can't be left unset or rebound later, so each one is bound in this list. C++
  // initialises them in the order they are declared below, whatever the order here, and keeping
  // both lists in step avoids reorder warnings. The parameter is a non-const reference, so a const
  // chart or a temporary one is refused.
  explicit SuperFSLineChartTestPeer(CSuperFSLineChartUI& c)
      : m_nSimpleMode(c.m_nSimpleMode),
        m_nDayNum(c.m_nDayNum),
        m_bDataChanged(c.m_bDataChanged),
        m_dPreClose(c.m_dPreClose),
        m_dMaxPrice(c.m_dMaxPrice),
        m_dMinPrice(c.m_dMinPrice),
        m_llMaxVolume(c.m_llMaxVolume),
        m_bShowJhjj(c.m_bShowJhjj),
        m_bIsIndex(c.m_bIsIndex),
        m_bIsBlock(c.m_bIsBlock),
        m_bHasJhjj(c.m_bHasJhjj),
        m_mapTradePeriod(c.m_mapTradePeriod),
        m_mapDayMin(c.m_mapDayMin),
        m_mapPreClose(c.m_mapPreClose),
        m_vecJhjj(c.m_vecJhjj),
        m_nPeriod(c.m_nPeriod),
        m_nMarket(c.m_nMarket),
        m_strCode(c.m_strCode),
        m_strCodeA(c.m_strCodeA),
        m_strCodeA2(c.m_strCodeA2),
        m_nSnapReqId(c.m_nSnapReqId),
        m_nMinReqId(c.m_nMinReqId),
        m_nHqReqId(c.m_nHqReqId),
        m_dRiseLimitPrice(c.m_dRiseLimitPrice),
        m_dFallLimitPrice(c.m_dFallLimitPrice),
        m_strFontName(c.m_strFontName),
        m_nFontSize(c.m_nFontSize),
        m_nDecimals(c.m_nDecimals),
        m_hFont(c.m_hFont),
        m_hCacheBitmap(c.m_hCacheBitmap),
        m_hCacheDC(c.m_hCacheDC),
        m_szCache(c.m_szCache),
        m_blankMin(c.m_blankMin),
        m_dPixelPerMin(c.m_dPixelPerMin),
        m_nTimeAxisTop(c.m_nTimeAxisTop),
        m_rcChart(c.m_rcChart),
        m_rcBand(c.m_rcBand),
        m_rcClient(c.m_rcClient),
        m_rcCurves(c.m_rcCurves),
        m_rcJhjj(c.m_rcJhjj),
        m_rcPrice(c.m_rcPrice),
        m_rcVolume(c.m_rcVolume),
        m_nLeftAxisWidth(c.m_nLeftAxisWidth),
        m_nRightAxisWidth(c.m_nRightAxisWidth),
        m_nHeaderHeight(c.m_nHeaderHeight),
        m_nTimeAxisHeight(c.m_nTimeAxisHeight),
        m_nTimeLabelOffset(c.m_nTimeLabelOffset),
        m_nPriceRows(c.m_nPriceRows),
        m_dPriceStep(c.m_dPriceStep),
        m_dAxisTop(c.m_dAxisTop),
        m_dAxisBottom(c.m_dAxisBottom),
        m_dRowHeight(c.m_dRowHeight),
        m_dVolStep(c.m_dVolStep),
        m_dVolRowHeight(c.m_dVolRowHeight),
        m_nVolRows(c.m_nVolRows),
        m_llVolAxisMax(c.m_llVolAxisMax),
        m_bShowVolume(c.m_bShowVolume),
        m_bShowAvgLine(c.m_bShowAvgLine),
        m_clrBack(c.m_clrBack),
        m_clrAxisText(c.m_clrAxisText),
        m_clrPriceLine(c.m_clrPriceLine),
        m_clrAvgLine(c.m_clrAvgLine),
        m_clrGrid(c.m_clrGrid),
        m_clrVolAxisText(c.m_clrVolAxisText),
        m_clrCursor(c.m_clrCursor),
        m_clrCursorLabelBack(c.m_clrCursorLabelBack),
        m_clrCursorLabelText(c.m_clrCursorLabelText),
        m_clrFillTop(c.m_clrFillTop),
        m_clrFillBottom(c.m_clrFillBottom),
        m_clrHeaderBack(c.m_clrHeaderBack),
        m_clrJhjjGrid(c.m_clrJhjjGrid),
        m_nCursorIndex(c.m_nCursorIndex),
        m_nInfoIndex(c.m_nInfoIndex),
        m_ptMouse(c.m_ptMouse),
        m_pPaintManager(c.m_pPaintManager) {}

  // Taking the type from the chart's own declaration keeps the reference exact: a changed field
  // type is followed automatically, while a renamed or removed field stops the build here. A
  // hand-written type could differ and bind to nothing, or to a converted temporary if it were
  // const.
  decltype(CSuperFSLineChartUI::m_nSimpleMode)& m_nSimpleMode;
  decltype(CSuperFSLineChartUI::m_nDayNum)& m_nDayNum;
  decltype(CSuperFSLineChartUI::m_bDataChanged)& m_bDataChanged;
  // DBL_MAX is the value the feed tests put back to mean that no previous close has been received,
  // so compare against it before using the price in arithmetic.
  decltype(CSuperFSLineChartUI::m_dPreClose)& m_dPreClose;
  decltype(CSuperFSLineChartUI::m_dMaxPrice)& m_dMaxPrice;
  decltype(CSuperFSLineChartUI::m_dMinPrice)& m_dMinPrice;
  decltype(CSuperFSLineChartUI::m_llMaxVolume)& m_llMaxVolume;
  decltype(CSuperFSLineChartUI::m_bShowJhjj)& m_bShowJhjj;
  decltype(CSuperFSLineChartUI::m_bIsIndex)& m_bIsIndex;
  decltype(CSuperFSLineChartUI::m_bIsBlock)& m_bIsBlock;
  decltype(CSuperFSLineChartUI::m_bHasJhjj)& m_bHasJhjj;
  decltype(CSuperFSLineChartUI::m_mapTradePeriod)& m_mapTradePeriod;
  // Minutes by trading date, each list in time order. Indexing with a date that has no entry
  // creates an empty list in the chart, so use find, or check the size first, when absence itself
  // is being tested.
  decltype(CSuperFSLineChartUI::m_mapDayMin)& m_mapDayMin;
  decltype(CSuperFSLineChartUI::m_mapPreClose)& m_mapPreClose;
  // Call-auction points in time order, with their matched and unmatched volumes in lots, whereas
  // the minutes in m_mapDayMin carry shares.
  decltype(CSuperFSLineChartUI::m_vecJhjj)& m_vecJhjj;
  decltype(CSuperFSLineChartUI::m_nPeriod)& m_nPeriod;
  decltype(CSuperFSLineChartUI::m_nMarket)& m_nMarket;
  decltype(CSuperFSLineChartUI::m_strCode)& m_strCode;
  decltype(CSuperFSLineChartUI::m_strCodeA)& m_strCodeA;
  decltype(CSuperFSLineChartUI::m_strCodeA2)& m_strCodeA2;
  decltype(CSuperFSLineChartUI::m_nSnapReqId)& m_nSnapReqId;
  // Id of the minute query still waiting for its answer, and INT_MAX when none is. A test can
  // plant an id here to make the chart accept a hand-made answer.
  decltype(CSuperFSLineChartUI::m_nMinReqId)& m_nMinReqId;
  // Id of the live quote registration, and INT_MAX once it has been released. It is separate from
  // m_nMinReqId because the registration lives on after the query has been answered.
  decltype(CSuperFSLineChartUI::m_nHqReqId)& m_nHqReqId;
  decltype(CSuperFSLineChartUI::m_dRiseLimitPrice)& m_dRiseLimitPrice;
  decltype(CSuperFSLineChartUI::m_dFallLimitPrice)& m_dFallLimitPrice;
  decltype(CSuperFSLineChartUI::m_strFontName)& m_strFontName;
  decltype(CSuperFSLineChartUI::m_nFontSize)& m_nFontSize;
  decltype(CSuperFSLineChartUI::m_nDecimals)& m_nDecimals;
  // The peer has no destructor of its own, so making and dropping one never frees this font or the
  // cache bitmap and DC below.
  decltype(CSuperFSLineChartUI::m_hFont)& m_hFont;
  decltype(CSuperFSLineChartUI::m_hCacheBitmap)& m_hCacheBitmap;
  decltype(CSuperFSLineChartUI::m_hCacheDC)& m_hCacheDC;
  decltype(CSuperFSLineChartUI::m_szCache)& m_szCache;
  decltype(CSuperFSLineChartUI::m_blankMin)& m_blankMin;
  decltype(CSuperFSLineChartUI::m_dPixelPerMin)& m_dPixelPerMin;
  decltype(CSuperFSLineChartUI::m_nTimeAxisTop)& m_nTimeAxisTop;
  decltype(CSuperFSLineChartUI::m_rcChart)& m_rcChart;
  decltype(CSuperFSLineChartUI::m_rcBand)& m_rcBand;
  decltype(CSuperFSLineChartUI::m_rcClient)& m_rcClient;
  decltype(CSuperFSLineChartUI::m_rcCurves)& m_rcCurves;
  decltype(CSuperFSLineChartUI::m_rcJhjj)& m_rcJhjj;
  decltype(CSuperFSLineChartUI::m_rcPrice)& m_rcPrice;
  decltype(CSuperFSLineChartUI::m_rcVolume)& m_rcVolume;
  decltype(CSuperFSLineChartUI::m_nLeftAxisWidth)& m_nLeftAxisWidth;
  decltype(CSuperFSLineChartUI::m_nRightAxisWidth)& m_nRightAxisWidth;
  decltype(CSuperFSLineChartUI::m_nHeaderHeight)& m_nHeaderHeight;
  decltype(CSuperFSLineChartUI::m_nTimeAxisHeight)& m_nTimeAxisHeight;
  decltype(CSuperFSLineChartUI::m_nTimeLabelOffset)& m_nTimeLabelOffset;
  decltype(CSuperFSLineChartUI::m_nPriceRows)& m_nPriceRows;
  decltype(CSuperFSLineChartUI::m_dPriceStep)& m_dPriceStep;
  // Stays at DBL_MAX until the price axis has been worked out, which is how a test can tell that
  // an answer has reached the layout.
  decltype(CSuperFSLineChartUI::m_dAxisTop)& m_dAxisTop;
  decltype(CSuperFSLineChartUI::m_dAxisBottom)& m_dAxisBottom;
  decltype(CSuperFSLineChartUI::m_dRowHeight)& m_dRowHeight;
  decltype(CSuperFSLineChartUI::m_dVolStep)& m_dVolStep;
  decltype(CSuperFSLineChartUI::m_dVolRowHeight)& m_dVolRowHeight;
  decltype(CSuperFSLineChartUI::m_nVolRows)& m_nVolRows;
  decltype(CSuperFSLineChartUI::m_llVolAxisMax)& m_llVolAxisMax;
  decltype(CSuperFSLineChartUI::m_bShowVolume)& m_bShowVolume;
  decltype(CSuperFSLineChartUI::m_bShowAvgLine)& m_bShowAvgLine;
  decltype(CSuperFSLineChartUI::m_clrBack)& m_clrBack;
  decltype(CSuperFSLineChartUI::m_clrAxisText)& m_clrAxisText;
  decltype(CSuperFSLineChartUI::m_clrPriceLine)& m_clrPriceLine;
  decltype(CSuperFSLineChartUI::m_clrAvgLine)& m_clrAvgLine;
  decltype(CSuperFSLineChartUI::m_clrGrid)& m_clrGrid;
  decltype(CSuperFSLineChartUI::m_clrVolAxisText)& m_clrVolAxisText;
  decltype(CSuperFSLineChartUI::m_clrCursor)& m_clrCursor;
  decltype(CSuperFSLineChartUI::m_clrCursorLabelBack)& m_clrCursorLabelBack;
  decltype(CSuperFSLineChartUI::m_clrCursorLabelText)& m_clrCursorLabelText;
  decltype(CSuperFSLineChartUI::m_clrFillTop)& m_clrFillTop;
  decltype(CSuperFSLineChartUI::m_clrFillBottom)& m_clrFillBottom;
  decltype(CSuperFSLineChartUI::m_clrHeaderBack)& m_clrHeaderBack;
  decltype(CSuperFSLineChartUI::m_clrJhjjGrid)& m_clrJhjjGrid;
  decltype(CSuperFSLineChartUI::m_nCursorIndex)& m_nCursorIndex;
  decltype(CSuperFSLineChartUI::m_nInfoIndex)& m_nInfoIndex;
  decltype(CSuperFSLineChartUI::m_ptMouse)& m_ptMouse;
  decltype(CSuperFSLineChartUI::m_pPaintManager)& m_pPaintManager;
};

// Ties the chart type to its peer type by signature: an overload picked by a chart pointer returns
// that chart's peer. The pointer is to const while the peer's constructor needs a modifiable
// chart, so the argument serves to select the type.
SuperFSLineChartTestPeer TestPeerOf(const CSuperFSLineChartUI*);
