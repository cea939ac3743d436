// The one way test code reaches the intraday chart's private state: a peer holding a reference
// to each of its fields under the field's own name, made on the spot by Peer(chart).
#pragma once

#include "charts/common/tests/chart_test_peer.h"
#include "charts/intraday/fs_line_chart_panel.h"

// Gives tests read and write access to the fields of one CFSLineChartPanelUI without copying any
// of them. The constructor takes the chart by reference and binds each member here to the chart
// field of the same name, so a value set through the peer is what the chart's next method call
// sees, and a value the chart changes shows at once through the peer. The TestPeerOf declaration
// at the end ties the chart type to this class. The chart has to outlive the peer, which owns
// nothing.
class FSLineChartTestPeer {
 public:
  // The initialisers name private fields of the chart, so CFSLineChartPanelUI has to grant this
  // class access, and renaming this class or moving it into a namespace breaks that grant. The
  // parameter is a non-const reference, so a temporary or a const chart doesn't compile. A new
  // field needs an entry here and a declaration below: a reference member with no initialiser is a
  // compile error, and so is an initialiser with no member.
  explicit FSLineChartTestPeer(CFSLineChartPanelUI& c)
      : m_clrBack(c.m_clrBack),
        m_clrJhjjBack(c.m_clrJhjjBack),
        m_clrAxisText(c.m_clrAxisText),
        m_clrRise(c.m_clrRise),
        m_clrFall(c.m_clrFall),
        m_clrFlat(c.m_clrFlat),
        m_clrPriceLine(c.m_clrPriceLine),
        m_clrAvgLine(c.m_clrAvgLine),
        m_clrGrid(c.m_clrGrid),
        m_clrZeroChange(c.m_clrZeroChange),
        m_clrVolAxisText(c.m_clrVolAxisText),
        m_clrCursor(c.m_clrCursor),
        m_clrCursorLabelBack(c.m_clrCursorLabelBack),
        m_clrCursorLabelText(c.m_clrCursorLabelText),
        m_clrFillTop(c.m_clrFillTop),
        m_clrFillBottom(c.m_clrFillBottom),
        m_clrHeaderBack(c.m_clrHeaderBack),
        m_clrJhjjGrid(c.m_clrJhjjGrid),
        m_clrLowText(c.m_clrLowText),
        m_strFontName(c.m_strFontName),
        m_nFontSize(c.m_nFontSize),
        m_nDecimals(c.m_nDecimals),
        m_bShowOpenTip(c.m_bShowOpenTip),
        m_rcOpenPrice(c.m_rcOpenPrice),
        m_clrOpenDot(c.m_clrOpenDot),
        m_clrTipText(c.m_clrTipText),
        m_nTLineDate(c.m_nTLineDate),
        m_bShowMarketIndex(c.m_bShowMarketIndex),
        m_clrSelRect(c.m_clrSelRect),
        m_clrSelHandle(c.m_clrSelHandle),
        m_clrSelBand(c.m_clrSelBand),
        m_bShowHighLow(c.m_bShowHighLow),
        m_pKLinePanel(c.m_pKLinePanel),
        m_nSimpleMode(c.m_nSimpleMode),
        m_drawObjMgr(c.m_drawObjMgr),
        m_nPlaybackReqId(c.m_nPlaybackReqId),
        m_bPlayback(c.m_bPlayback),
        m_dHisPreClose(c.m_dHisPreClose),
        m_dHisClose(c.m_dHisClose),
        m_dHisHigh(c.m_dHisHigh),
        m_dHisLow(c.m_dHisLow),
        m_dHisAmount(c.m_dHisAmount),
        m_vecPlaybackMin(c.m_vecPlaybackMin),
        m_btnHeader(c.m_btnHeader),
        m_btnZB(c.m_btnZB),
        m_hCacheBitmap(c.m_hCacheBitmap),
        m_hCacheDC(c.m_hCacheDC),
        m_szBuffers(c.m_szBuffers),
        m_blankMin(c.m_blankMin),
        m_dPixelPerMin(c.m_dPixelPerMin),
        m_nDayNum(c.m_nDayNum),
        m_bDataChanged(c.m_bDataChanged),
        m_nCursorZone(c.m_nCursorZone),
        m_nCursorIndex(c.m_nCursorIndex),
        m_nJhjjCursorIndex(c.m_nJhjjCursorIndex),
        m_nInfoIndex(c.m_nInfoIndex),
        m_pZBRegionList(c.m_pZBRegionList),
        m_pZBTab(c.m_pZBTab),
        m_pOptQiBao(c.m_pOptQiBao),
        m_pOptKongPan(c.m_pOptKongPan),
        m_ptMouse(c.m_ptMouse),
        m_rcChart(c.m_rcChart),
        m_rcBand(c.m_rcBand),
        m_rcClient(c.m_rcClient),
        m_rcCurves(c.m_rcCurves),
        m_rcJhjj(c.m_rcJhjj),
        m_rcPrice(c.m_rcPrice),
        m_rcVolume(c.m_rcVolume),
        m_nLeftAxisWidth(c.m_nLeftAxisWidth),
        m_nHeaderHeight(c.m_nHeaderHeight),
        m_nTimeAxisHeight(c.m_nTimeAxisHeight),
        m_nPriceRows(c.m_nPriceRows),
        m_dMaxPrice(c.m_dMaxPrice),
        m_dMinPrice(c.m_dMinPrice),
        m_llMaxVolume(c.m_llMaxVolume),
        m_dPriceStep(c.m_dPriceStep),
        m_dAxisTop(c.m_dAxisTop),
        m_dAxisBottom(c.m_dAxisBottom),
        m_dRowHeight(c.m_dRowHeight),
        m_dPreClose(c.m_dPreClose),
        m_dOpen(c.m_dOpen),
        m_dLiveChangePct(c.m_dLiveChangePct),
        m_dLivePrice(c.m_dLivePrice),
        m_dHigh(c.m_dHigh),
        m_dLow(c.m_dLow),
        m_dVolStep(c.m_dVolStep),
        m_dVolRowHeight(c.m_dVolRowHeight),
        m_nVolRows(c.m_nVolRows),
        m_llVolAxisMax(c.m_llVolAxisMax),
        m_bShowVolume(c.m_bShowVolume),
        m_bShowAvgLine(c.m_bShowAvgLine),
        m_bShowJhjj(c.m_bShowJhjj),
        m_bIsIndex(c.m_bIsIndex),
        m_bIsBlock(c.m_bIsBlock),
        m_bHasJhjj(c.m_bHasJhjj),
        m_nTradeDate(c.m_nTradeDate),
        m_nClockDate(c.m_nClockDate),
        m_nClockTime(c.m_nClockTime),
        m_mapTradePeriod(c.m_mapTradePeriod),
        m_mapDayMin(c.m_mapDayMin),
        m_mapPreClose(c.m_mapPreClose),
        m_vecJhjj(c.m_vecJhjj),
        m_mapMarketIdx(c.m_mapMarketIdx),
        m_nPeriod(c.m_nPeriod),
        m_nMarket(c.m_nMarket),
        m_strCode(c.m_strCode),
        m_strCodeA(c.m_strCodeA),
        m_strCodeA2(c.m_strCodeA2),
        m_strName(c.m_strName),
        m_nBatchReqId(c.m_nBatchReqId),
        m_nHqReqId(c.m_nHqReqId),
        m_dRiseLimitPrice(c.m_dRiseLimitPrice),
        m_dFallLimitPrice(c.m_dFallLimitPrice),
        m_hFont(c.m_hFont),
        m_pPaintManager(c.m_pPaintManager),
        m_mapOverlayData(c.m_mapOverlayData),
        m_mapOverlayReq(c.m_mapOverlayReq),
        m_mapOverlay(c.m_mapOverlay),
        m_mapOverlayPreClose(c.m_mapOverlayPreClose),
        m_mapOverlayMax(c.m_mapOverlayMax),
        m_mapOverlayMin(c.m_mapOverlayMin),
        m_vecOverlayColor(c.m_vecOverlayColor),
        m_bOverlayReq(c.m_bOverlayReq),
        m_pShareNameDlg(c.m_pShareNameDlg),
        m_nQuickZBSel(c.m_nQuickZBSel),
        m_bSelecting(c.m_bSelecting),
        m_ptSelStart(c.m_ptSelStart),
        m_ptSelEnd(c.m_ptSelEnd),
        m_bHasSelection(c.m_bHasSelection),
        m_nSelX1(c.m_nSelX1),
        m_nSelY1(c.m_nSelY1),
        m_nSelX2(c.m_nSelX2),
        m_nSelY2(c.m_nSelY2),
        m_rcSelHandleL(c.m_rcSelHandleL),
        m_rcSelHandleR(c.m_rcSelHandleR),
        m_bDragLeft(c.m_bDragLeft),
        m_bDragRight(c.m_bDragRight),
        m_bDragWhole(c.m_bDragWhole),
        m_nDragAnchor(c.m_nDragAnchor),
        m_nSelBegin(c.m_nSelBegin),
        m_nSelEnd(c.m_nSelEnd) {}

  // decltype of an unparenthesised member gives its declared type, so the chart's header stays the
  // one place that spells it: changing a field from int to long long there needs no edit here. A
  // field removed or renamed there stops the build at its line here and at its initialiser. No
  // chart object is needed to name the field, because decltype doesn't evaluate its operand.
  decltype(CFSLineChartPanelUI::m_clrBack)& m_clrBack;
  decltype(CFSLineChartPanelUI::m_clrJhjjBack)& m_clrJhjjBack;
  decltype(CFSLineChartPanelUI::m_clrAxisText)& m_clrAxisText;
  decltype(CFSLineChartPanelUI::m_clrRise)& m_clrRise;
  decltype(CFSLineChartPanelUI::m_clrFall)& m_clrFall;
  decltype(CFSLineChartPanelUI::m_clrFlat)& m_clrFlat;
  decltype(CFSLineChartPanelUI::m_clrPriceLine)& m_clrPriceLine;
  decltype(CFSLineChartPanelUI::m_clrAvgLine)& m_clrAvgLine;
  decltype(CFSLineChartPanelUI::m_clrGrid)& m_clrGrid;
  decltype(CFSLineChartPanelUI::m_clrZeroChange)& m_clrZeroChange;
  decltype(CFSLineChartPanelUI::m_clrVolAxisText)& m_clrVolAxisText;
  decltype(CFSLineChartPanelUI::m_clrCursor)& m_clrCursor;
  decltype(CFSLineChartPanelUI::m_clrCursorLabelBack)& m_clrCursorLabelBack;
  decltype(CFSLineChartPanelUI::m_clrCursorLabelText)& m_clrCursorLabelText;
  decltype(CFSLineChartPanelUI::m_clrFillTop)& m_clrFillTop;
  decltype(CFSLineChartPanelUI::m_clrFillBottom)& m_clrFillBottom;
  decltype(CFSLineChartPanelUI::m_clrHeaderBack)& m_clrHeaderBack;
  decltype(CFSLineChartPanelUI::m_clrJhjjGrid)& m_clrJhjjGrid;
  decltype(CFSLineChartPanelUI::m_clrLowText)& m_clrLowText;
  decltype(CFSLineChartPanelUI::m_strFontName)& m_strFontName;
  decltype(CFSLineChartPanelUI::m_nFontSize)& m_nFontSize;
  decltype(CFSLineChartPanelUI::m_nDecimals)& m_nDecimals;
  decltype(CFSLineChartPanelUI::m_bShowOpenTip)& m_bShowOpenTip;
  decltype(CFSLineChartPanelUI::m_rcOpenPrice)& m_rcOpenPrice;
  decltype(CFSLineChartPanelUI::m_clrOpenDot)& m_clrOpenDot;
  decltype(CFSLineChartPanelUI::m_clrTipText)& m_clrTipText;
  decltype(CFSLineChartPanelUI::m_nTLineDate)& m_nTLineDate;
  decltype(CFSLineChartPanelUI::m_bShowMarketIndex)& m_bShowMarketIndex;
  decltype(CFSLineChartPanelUI::m_clrSelRect)& m_clrSelRect;
  decltype(CFSLineChartPanelUI::m_clrSelHandle)& m_clrSelHandle;
  decltype(CFSLineChartPanelUI::m_clrSelBand)& m_clrSelBand;
  decltype(CFSLineChartPanelUI::m_bShowHighLow)& m_bShowHighLow;
  // The reference is to the field itself, not to an object it may point at. With a raw pointer,
  // peer.m_pKLinePanel = p makes the chart itself point at p. No ownership moves with it: the peer
  // has no destructor that frees anything, so a test that plugs in its own object keeps that
  // object alive for as long as the chart may follow the pointer.
  decltype(CFSLineChartPanelUI::m_pKLinePanel)& m_pKLinePanel;
  decltype(CFSLineChartPanelUI::m_nSimpleMode)& m_nSimpleMode;
  decltype(CFSLineChartPanelUI::m_drawObjMgr)& m_drawObjMgr;
  decltype(CFSLineChartPanelUI::m_nPlaybackReqId)& m_nPlaybackReqId;
  decltype(CFSLineChartPanelUI::m_bPlayback)& m_bPlayback;
  decltype(CFSLineChartPanelUI::m_dHisPreClose)& m_dHisPreClose;
  decltype(CFSLineChartPanelUI::m_dHisClose)& m_dHisClose;
  decltype(CFSLineChartPanelUI::m_dHisHigh)& m_dHisHigh;
  decltype(CFSLineChartPanelUI::m_dHisLow)& m_dHisLow;
  decltype(CFSLineChartPanelUI::m_dHisAmount)& m_dHisAmount;
  // Bound to the container object, so the member stays good when the chart refills or clears it.
  // Iterators and element references taken from it don't share that: a std::vector that grows past
  // its capacity moves its elements, so fetch them again after calling into the chart.
  decltype(CFSLineChartPanelUI::m_vecPlaybackMin)& m_vecPlaybackMin;
  decltype(CFSLineChartPanelUI::m_btnHeader)& m_btnHeader;
  decltype(CFSLineChartPanelUI::m_btnZB)& m_btnZB;
  // Plain auto copies the value out and stops following the chart; auto& keeps following it. A
  // copy taken before a call and compared with the member afterwards shows whether the chart
  // replaced the handle, though equal values don't prove the same bitmap, since Windows may reuse
  // handle values.
  decltype(CFSLineChartPanelUI::m_hCacheBitmap)& m_hCacheBitmap;
  decltype(CFSLineChartPanelUI::m_hCacheDC)& m_hCacheDC;
  // If the field is an array, decltype keeps its bounds and this is a reference to the whole
  // array, where a pointer member would lose the size. For a char[4][64], sizeof on the member
  // gives 256 and a range-for visits 4 rows.
  decltype(CFSLineChartPanelUI::m_szBuffers)& m_szBuffers;
  decltype(CFSLineChartPanelUI::m_blankMin)& m_blankMin;
  decltype(CFSLineChartPanelUI::m_dPixelPerMin)& m_dPixelPerMin;
  decltype(CFSLineChartPanelUI::m_nDayNum)& m_nDayNum;
  // A non-const reference can't bind to a bit-field, so packing this or another mirrored flag into
  // a bit-field in the chart breaks the constructor.
  decltype(CFSLineChartPanelUI::m_bDataChanged)& m_bDataChanged;
  decltype(CFSLineChartPanelUI::m_nCursorZone)& m_nCursorZone;
  decltype(CFSLineChartPanelUI::m_nCursorIndex)& m_nCursorIndex;
  decltype(CFSLineChartPanelUI::m_nJhjjCursorIndex)& m_nJhjjCursorIndex;
  decltype(CFSLineChartPanelUI::m_nInfoIndex)& m_nInfoIndex;
  decltype(CFSLineChartPanelUI::m_pZBRegionList)& m_pZBRegionList;
  decltype(CFSLineChartPanelUI::m_pZBTab)& m_pZBTab;
  decltype(CFSLineChartPanelUI::m_pOptQiBao)& m_pOptQiBao;
  decltype(CFSLineChartPanelUI::m_pOptKongPan)& m_pOptKongPan;
  decltype(CFSLineChartPanelUI::m_ptMouse)& m_ptMouse;
  // Writes go straight to the field and run no setter or layout code. Setting m_rcChart leaves
  // m_rcPrice and m_rcVolume as they were, so a test that lays out by hand sets each rectangle
  // that the method under test reads.
  decltype(CFSLineChartPanelUI::m_rcChart)& m_rcChart;
  decltype(CFSLineChartPanelUI::m_rcBand)& m_rcBand;
  decltype(CFSLineChartPanelUI::m_rcClient)& m_rcClient;
  decltype(CFSLineChartPanelUI::m_rcCurves)& m_rcCurves;
  decltype(CFSLineChartPanelUI::m_rcJhjj)& m_rcJhjj;
  decltype(CFSLineChartPanelUI::m_rcPrice)& m_rcPrice;
  decltype(CFSLineChartPanelUI::m_rcVolume)& m_rcVolume;
  decltype(CFSLineChartPanelUI::m_nLeftAxisWidth)& m_nLeftAxisWidth;
  decltype(CFSLineChartPanelUI::m_nHeaderHeight)& m_nHeaderHeight;
  decltype(CFSLineChartPanelUI::m_nTimeAxisHeight)& m_nTimeAxisHeight;
  decltype(CFSLineChartPanelUI::m_nPriceRows)& m_nPriceRows;
  decltype(CFSLineChartPanelUI::m_dMaxPrice)& m_dMaxPrice;
  decltype(CFSLineChartPanelUI::m_dMinPrice)& m_dMinPrice;
  decltype(CFSLineChartPanelUI::m_llMaxVolume)& m_llMaxVolume;
  decltype(CFSLineChartPanelUI::m_dPriceStep)& m_dPriceStep;
  decltype(CFSLineChartPanelUI::m_dAxisTop)& m_dAxisTop;
  decltype(CFSLineChartPanelUI::m_dAxisBottom)& m_dAxisBottom;
  decltype(CFSLineChartPanelUI::m_dRowHeight)& m_dRowHeight;
  decltype(CFSLineChartPanelUI::m_dPreClose)& m_dPreClose;
  decltype(CFSLineChartPanelUI::m_dOpen)& m_dOpen;
  decltype(CFSLineChartPanelUI::m_dLiveChangePct)& m_dLiveChangePct;
  // A const peer still allows peer.m_dLivePrice = 10.5, because const on an object doesn't reach
  // through its reference members. Code that should only look can bind const auto& to the member.
  decltype(CFSLineChartPanelUI::m_dLivePrice)& m_dLivePrice;
  decltype(CFSLineChartPanelUI::m_dHigh)& m_dHigh;
  decltype(CFSLineChartPanelUI::m_dLow)& m_dLow;
  decltype(CFSLineChartPanelUI::m_dVolStep)& m_dVolStep;
  decltype(CFSLineChartPanelUI::m_dVolRowHeight)& m_dVolRowHeight;
  decltype(CFSLineChartPanelUI::m_nVolRows)& m_nVolRows;
  decltype(CFSLineChartPanelUI::m_llVolAxisMax)& m_llVolAxisMax;
  decltype(CFSLineChartPanelUI::m_bShowVolume)& m_bShowVolume;
  decltype(CFSLineChartPanelUI::m_bShowAvgLine)& m_bShowAvgLine;
  decltype(CFSLineChartPanelUI::m_bShowJhjj)& m_bShowJhjj;
  decltype(CFSLineChartPanelUI::m_bIsIndex)& m_bIsIndex;
  decltype(CFSLineChartPanelUI::m_bIsBlock)& m_bIsBlock;
  decltype(CFSLineChartPanelUI::m_bHasJhjj)& m_bHasJhjj;
  decltype(CFSLineChartPanelUI::m_nTradeDate)& m_nTradeDate;
  decltype(CFSLineChartPanelUI::m_nClockDate)& m_nClockDate;
  decltype(CFSLineChartPanelUI::m_nClockTime)& m_nClockTime;
  decltype(CFSLineChartPanelUI::m_mapTradePeriod)& m_mapTradePeriod;
  // With a std::map, operator[] on a missing key inserts a default entry, and here it would land
  // in the chart's own map. Use find, count or at when a test only checks what the chart stored.
  decltype(CFSLineChartPanelUI::m_mapDayMin)& m_mapDayMin;
  decltype(CFSLineChartPanelUI::m_mapPreClose)& m_mapPreClose;
  decltype(CFSLineChartPanelUI::m_vecJhjj)& m_vecJhjj;
  decltype(CFSLineChartPanelUI::m_mapMarketIdx)& m_mapMarketIdx;
  decltype(CFSLineChartPanelUI::m_nPeriod)& m_nPeriod;
  decltype(CFSLineChartPanelUI::m_nMarket)& m_nMarket;
  decltype(CFSLineChartPanelUI::m_strCode)& m_strCode;
  decltype(CFSLineChartPanelUI::m_strCodeA)& m_strCodeA;
  decltype(CFSLineChartPanelUI::m_strCodeA2)& m_strCodeA2;
  decltype(CFSLineChartPanelUI::m_strName)& m_strName;
  decltype(CFSLineChartPanelUI::m_nBatchReqId)& m_nBatchReqId;
  decltype(CFSLineChartPanelUI::m_nHqReqId)& m_nHqReqId;
  decltype(CFSLineChartPanelUI::m_dRiseLimitPrice)& m_dRiseLimitPrice;
  decltype(CFSLineChartPanelUI::m_dFallLimitPrice)& m_dFallLimitPrice;
  decltype(CFSLineChartPanelUI::m_hFont)& m_hFont;
  decltype(CFSLineChartPanelUI::m_pPaintManager)& m_pPaintManager;
  decltype(CFSLineChartPanelUI::m_mapOverlayData)& m_mapOverlayData;
  decltype(CFSLineChartPanelUI::m_mapOverlayReq)& m_mapOverlayReq;
  decltype(CFSLineChartPanelUI::m_mapOverlay)& m_mapOverlay;
  decltype(CFSLineChartPanelUI::m_mapOverlayPreClose)& m_mapOverlayPreClose;
  decltype(CFSLineChartPanelUI::m_mapOverlayMax)& m_mapOverlayMax;
  decltype(CFSLineChartPanelUI::m_mapOverlayMin)& m_mapOverlayMin;
  decltype(CFSLineChartPanelUI::m_vecOverlayColor)& m_vecOverlayColor;
  decltype(CFSLineChartPanelUI::m_bOverlayReq)& m_bOverlayReq;
  decltype(CFSLineChartPanelUI::m_pShareNameDlg)& m_pShareNameDlg;
  decltype(CFSLineChartPanelUI::m_nQuickZBSel)& m_nQuickZBSel;
  // Reference members can't be rebound, so a peer has no default constructor or copy assignment,
  // and another chart needs a new peer. Copy construction works but takes no snapshot: after q is
  // copied from p, setting p.m_bSelecting to true shows in q as well, since both refer to the same
  // chart.
  decltype(CFSLineChartPanelUI::m_bSelecting)& m_bSelecting;
  decltype(CFSLineChartPanelUI::m_ptSelStart)& m_ptSelStart;
  decltype(CFSLineChartPanelUI::m_ptSelEnd)& m_ptSelEnd;
  decltype(CFSLineChartPanelUI::m_bHasSelection)& m_bHasSelection;
  decltype(CFSLineChartPanelUI::m_nSelX1)& m_nSelX1;
  decltype(CFSLineChartPanelUI::m_nSelY1)& m_nSelY1;
  decltype(CFSLineChartPanelUI::m_nSelX2)& m_nSelX2;
  decltype(CFSLineChartPanelUI::m_nSelY2)& m_nSelY2;
  decltype(CFSLineChartPanelUI::m_rcSelHandleL)& m_rcSelHandleL;
  decltype(CFSLineChartPanelUI::m_rcSelHandleR)& m_rcSelHandleR;
  decltype(CFSLineChartPanelUI::m_bDragLeft)& m_bDragLeft;
  decltype(CFSLineChartPanelUI::m_bDragRight)& m_bDragRight;
  decltype(CFSLineChartPanelUI::m_bDragWhole)& m_bDragWhole;
  decltype(CFSLineChartPanelUI::m_nDragAnchor)& m_nDragAnchor;
  decltype(CFSLineChartPanelUI::m_nSelBegin)& m_nSelBegin;
  // Members are initialised in the order declared, whatever order the constructor's list has. The
  // two lists run alike; a field added after this one goes last in both, or GCC and Clang can warn
  // about the mismatch.
  decltype(CFSLineChartPanelUI::m_nSelEnd)& m_nSelEnd;
};

// Maps the chart type to its peer type through overload resolution: decltype(TestPeerOf(&chart))
// is FSLineChartTestPeer. That use makes no call, so a declaration is enough for it. Returning by
// value makes the result the class itself and not a reference. The pointer to const accepts const
// and non-const charts, and classes publicly derived from the chart, but building the peer still
// takes a non-const chart.
FSLineChartTestPeer TestPeerOf(const CFSLineChartPanelUI*);
