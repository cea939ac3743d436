// The one way test code reaches the K-line chart's private state: a peer holding a reference
// to each of its fields under the field's own name, made on the spot by Peer(chart).
#pragma once

#include "charts/common/tests/chart_test_peer.h"
#include "charts/kline/kline_chart_panel.h"

// Reads and writes made through a peer act directly on the chart it was built from, because it
// stores references and no values. Copying a peer gives a second set of references to the same
// chart, while assigning one peer to another does not compile. A peer must not be used after its
// chart is destroyed. A new field needs two entries here, an initialiser and a declaration, and
// the panel has to grant this class access to its private members.
class KLineChartTestPeer {
 public:
  // The chart is taken by non-const reference because the members allow writing, so a const chart
  // cannot be given a peer. Binding reads no field values; it only needs a living chart. Members
  // are bound in the order of their declarations below, whatever the order of this list, so keep
  // both lists in step to avoid reorder warnings. A reference left out of the list is a compile
  // error, not a null.
  explicit KLineChartTestPeer(CKLineChartPanelUI& c)
      : m_pChipPainter(c.m_pChipPainter),
        m_chipDataMgr(c.m_chipDataMgr),
        m_nChipShowDate(c.m_nChipShowDate),
        m_nChipReqOut(c.m_nChipReqOut),
        m_strChipPathPrefix(c.m_strChipPathPrefix),
        m_mapChipDownloads(c.m_mapChipDownloads),
        m_nForeignHoldReqID(c.m_nForeignHoldReqID),
        m_nMarginDeltaReqID(c.m_nMarginDeltaReqID),
        m_nVvtrReqID(c.m_nVvtrReqID),
        m_nWxppeReqID(c.m_nWxppeReqID),
        m_nCIReqID(c.m_nCIReqID),
        m_vecMainButtons(c.m_vecMainButtons),
        m_vecSubButtons(c.m_vecSubButtons),
        m_bShowOption(c.m_bShowOption),
        m_bShowLhxw(c.m_bShowLhxw),
        m_bShowManager(c.m_bShowManager),
        m_bShowSmbd(c.m_bShowSmbd),
        m_bShowMarkSelect(c.m_bShowMarkSelect),
        m_bShowFunction(c.m_bShowFunction),
        m_bShowSetting(c.m_bShowSetting),
        m_bWatchListKeys(c.m_bWatchListKeys),
        m_nHisDate(c.m_nHisDate),
        m_mapZBUsage(c.m_mapZBUsage),
        m_fnOpenLink(c.m_fnOpenLink),
        m_fnReportUsage(c.m_fnReportUsage),
        m_fnNow(c.m_fnNow),
        m_fnBeforeModal(c.m_fnBeforeModal),
        m_pGraphMenu(c.m_pGraphMenu),
        m_pNavMenu(c.m_pNavMenu),
        m_navMenuAlive(c.m_navMenuAlive),
        m_pZBTabSpacer(c.m_pZBTabSpacer),
        m_pKLineZBTab(c.m_pKLineZBTab),
        m_pTLineZBTab(c.m_pTLineZBTab),
        m_pNavTarget(c.m_pNavTarget),
        m_bEventMarks(c.m_bEventMarks),
        m_pLabelSelector(c.m_pLabelSelector),
        m_pStockCompare(c.m_pStockCompare),
        m_graphMenuAlive(c.m_graphMenuAlive),
        m_vecLhbMarks(c.m_vecLhbMarks),
        m_vecExecBuyMarks(c.m_vecExecBuyMarks),
        m_vecExecSellMarks(c.m_vecExecSellMarks),
        m_vecFundMarks(c.m_vecFundMarks),
        m_vecBlockMarks(c.m_vecBlockMarks),
        m_mapSmMarks(c.m_mapSmMarks),
        m_nSmChangeReqID(c.m_nSmChangeReqID),
        m_nSmSecurityID(c.m_nSmSecurityID),
        m_nLhbStockInfoReqID(c.m_nLhbStockInfoReqID),
        m_nHolderChangeReqID(c.m_nHolderChangeReqID),
        m_strHolderName(c.m_strHolderName),
        m_bMarkSlots(c.m_bMarkSlots),
        m_pBlockTrade(c.m_pBlockTrade),
        m_pSiMuOwner(c.m_pSiMuOwner),
        m_nMarket(c.m_nMarket),
        m_strCode(c.m_strCode),
        m_strCodeA(c.m_strCodeA),
        m_strName(c.m_strName),
        m_nDecimals(c.m_nDecimals),
        m_nDecimals2(c.m_nDecimals2),
        m_nListDate(c.m_nListDate),
        m_dIssuePrice(c.m_dIssuePrice),
        m_nShowMode(c.m_nShowMode),
        m_nHostKind(c.m_nHostKind),
        m_nHqReqID(c.m_nHqReqID),
        m_eHisDataType(c.m_eHisDataType),
        m_bHisDataEnd(c.m_bHisDataEnd),
        m_nHSGTZBReqID(c.m_nHSGTZBReqID),
        m_nHSGTMoneyReqID(c.m_nHSGTMoneyReqID),
        m_nZbFileReqID(c.m_nZbFileReqID),
        m_bCacheEnable(c.m_bCacheEnable),
        m_strKLineCacheDir(c.m_strKLineCacheDir),
        m_strMFlowCacheDir(c.m_strMFlowCacheDir),
        m_strMFlowExCacheDir(c.m_strMFlowExCacheDir),
        m_nRelatedSecurity(c.m_nRelatedSecurity),
        m_bOverlayEnable(c.m_bOverlayEnable),
        m_bMoneyFlowWanted(c.m_bMoneyFlowWanted),
        m_nIntervalStatSetting(c.m_nIntervalStatSetting),
        m_nCompareSetting(c.m_nCompareSetting),
        m_bAlignBars(c.m_bAlignBars),
        m_overlayColorSlots(c.m_overlayColorSlots),
        m_mapMFlowDay(c.m_mapMFlowDay),
        m_mapMFlowDayEx(c.m_mapMFlowDayEx),
        m_mapOverlay(c.m_mapOverlay),
        m_mapOverlaySaved(c.m_mapOverlaySaved),
        m_nCursorBar(c.m_nCursorBar),
        m_pFSLineChart(c.m_pFSLineChart),
        m_vecQXEventMarks(c.m_vecQXEventMarks),
        m_pZBRegionList(c.m_pZBRegionList),
        m_vecRegionGrid(c.m_vecRegionGrid),
        m_dLowest(c.m_dLowest),
        m_dHighest(c.m_dHighest),
        m_dMinAmount(c.m_dMinAmount),
        m_dMaxAmount(c.m_dMaxAmount),
        m_nLowestIndex(c.m_nLowestIndex),
        m_nHighestIndex(c.m_nHighestIndex),
        m_nMinAmountIndex(c.m_nMinAmountIndex),
        m_nMaxAmountIndex(c.m_nMaxAmountIndex),
        m_dAxisMin(c.m_dAxisMin),
        m_dAxisMax(c.m_dAxisMax),
        m_nHoverRegion(c.m_nHoverRegion),
        m_vecVisibleKeys(c.m_vecVisibleKeys),
        m_rcStored(c.m_rcStored),
        m_rcChart(c.m_rcChart),
        m_rcLocal(c.m_rcLocal),
        m_rcFrame(c.m_rcFrame),
        m_rcBottom(c.m_rcBottom),
        m_rcDateStrip(c.m_rcDateStrip),
        m_rcDateInner(c.m_rcDateInner),
        m_rcHeader(c.m_rcHeader),
        m_rcTitle(c.m_rcTitle),
        m_rcPeriodBtn(c.m_rcPeriodBtn),
        m_rcChartArea(c.m_rcChartArea),
        m_rcPrice(c.m_rcPrice),
        m_tabBar(c.m_tabBar),
        m_bTabBarWanted(c.m_bTabBarWanted),
        m_bTabBarPresent(c.m_bTabBarPresent),
        m_bCreated(c.m_bCreated),
        m_bPeriodBadge(c.m_bPeriodBadge),
        m_bPeriodButtonWanted(c.m_bPeriodButtonWanted),
        m_bDrawToolBarWanted(c.m_bDrawToolBarWanted),
        m_strTitle(c.m_strTitle),
        m_rcEmbedded(c.m_rcEmbedded),
        m_bDrawToolBarShown(c.m_bDrawToolBarShown),
        m_nInputCount(c.m_nInputCount),
        m_bKeyCursor(c.m_bKeyCursor),
        m_nInfoIndex(c.m_nInfoIndex),
        m_ptCross(c.m_ptCross),
        m_ptIntervalStart(c.m_ptIntervalStart),
        m_ptIntervalEnd(c.m_ptIntervalEnd),
        m_nIntervalStart(c.m_nIntervalStart),
        m_nIntervalEnd(c.m_nIntervalEnd),
        m_bIntervalHeld(c.m_bIntervalHeld),
        m_nClickedRegion(c.m_nClickedRegion),
        m_bClipped(c.m_bClipped),
        m_bCursorAllowed(c.m_bCursorAllowed),
        m_bOnPeriodButton(c.m_bOnPeriodButton),
        m_nHisTimelineBar(c.m_nHisTimelineBar),
        m_pHisDlg(c.m_pHisDlg),
        m_hisDlgAlive(c.m_hisDlgAlive),
        m_nMarkStartKey(c.m_nMarkStartKey),
        m_nMarkEndKey(c.m_nMarkEndKey),
        m_bMarkRange(c.m_bMarkRange),
        m_drawObjMgr(c.m_drawObjMgr),
        m_pPeers(c.m_pPeers),
        m_pRightMenu(c.m_pRightMenu),
        m_rightMenuAlive(c.m_rightMenuAlive),
        m_pPeriodMenu(c.m_pPeriodMenu),
        m_periodMenuAlive(c.m_periodMenuAlive),
        m_bLayerDirty(c.m_bLayerDirty),
        m_hLayerBmp(c.m_hLayerBmp),
        m_hLayerDC(c.m_hLayerDC),
        m_hChartFont(c.m_hChartFont),
        m_szLayer(c.m_szLayer),
        m_bPercentAxis(c.m_bPercentAxis),
        m_ptMouse(c.m_ptMouse),
        m_bFollowClose(c.m_bFollowClose),
        m_nIntervalBeginKey(c.m_nIntervalBeginKey),
        m_nIntervalEndKey(c.m_nIntervalEndKey),
        m_nIntervalX1(c.m_nIntervalX1),
        m_nIntervalX2(c.m_nIntervalX2),
        m_rcIntervalGrab1(c.m_rcIntervalGrab1),
        m_rcIntervalGrab2(c.m_rcIntervalGrab2),
        m_bIntervalCenterLines(c.m_bIntervalCenterLines),
        m_bIntervalHandles(c.m_bIntervalHandles),
        m_nGapCount(c.m_nGapCount),
        m_bRightAxisLabels(c.m_bRightAxisLabels),
        m_strFontFace(c.m_strFontFace),
        m_nFontHeight(c.m_nFontHeight),
        m_nTitleFontHeight(c.m_nTitleFontHeight),
        m_colours(c.m_colours) {}

  // decltype on the bare member name yields the type the panel declares, without needing an
  // object. A type changed in the panel therefore carries over here with no edit, while a field
  // renamed or removed there breaks the build at this line and in the constructor.
  decltype(CKLineChartPanelUI::m_pChipPainter)& m_pChipPainter;
  // Binding a reference needs no copy, move or default constructor, so fields of non-copyable
  // types can be listed like the others. Declaring such a member by value instead would fail to
  // compile for those types, and for copyable ones would leave tests changing a private copy that
  // the chart never sees.
  decltype(CKLineChartPanelUI::m_chipDataMgr)& m_chipDataMgr;
  decltype(CKLineChartPanelUI::m_nChipShowDate)& m_nChipShowDate;
  decltype(CKLineChartPanelUI::m_nChipReqOut)& m_nChipReqOut;
  decltype(CKLineChartPanelUI::m_strChipPathPrefix)& m_strChipPathPrefix;
  decltype(CKLineChartPanelUI::m_mapChipDownloads)& m_mapChipDownloads;
  // Reading through the peer gives the chart's value at that moment. A test comparing before and
  // after has to copy the value into a variable of its own first; if it keeps a reference, both
  // sides of the comparison show the later value.
  decltype(CKLineChartPanelUI::m_nForeignHoldReqID)& m_nForeignHoldReqID;
  decltype(CKLineChartPanelUI::m_nMarginDeltaReqID)& m_nMarginDeltaReqID;
  decltype(CKLineChartPanelUI::m_nVvtrReqID)& m_nVvtrReqID;
  decltype(CKLineChartPanelUI::m_nWxppeReqID)& m_nWxppeReqID;
  decltype(CKLineChartPanelUI::m_nCIReqID)& m_nCIReqID;
  decltype(CKLineChartPanelUI::m_vecMainButtons)& m_vecMainButtons;
  decltype(CKLineChartPanelUI::m_vecSubButtons)& m_vecSubButtons;
  // A non-const reference cannot bind to a bit-field. Packing this flag or its neighbours into
  // bit-fields in the panel would therefore stop the constructor from compiling.
  decltype(CKLineChartPanelUI::m_bShowOption)& m_bShowOption;
  decltype(CKLineChartPanelUI::m_bShowLhxw)& m_bShowLhxw;
  decltype(CKLineChartPanelUI::m_bShowManager)& m_bShowManager;
  decltype(CKLineChartPanelUI::m_bShowSmbd)& m_bShowSmbd;
  decltype(CKLineChartPanelUI::m_bShowMarkSelect)& m_bShowMarkSelect;
  decltype(CKLineChartPanelUI::m_bShowFunction)& m_bShowFunction;
  decltype(CKLineChartPanelUI::m_bShowSetting)& m_bShowSetting;
  decltype(CKLineChartPanelUI::m_bWatchListKeys)& m_bWatchListKeys;
  decltype(CKLineChartPanelUI::m_nHisDate)& m_nHisDate;
  decltype(CKLineChartPanelUI::m_mapZBUsage)& m_mapZBUsage;
  // A replacement assigned here stays in the chart after the peer is gone, since the peer has no
  // destructor that restores anything. A test that goes on using the same chart has to put the
  // earlier value back itself.
  decltype(CKLineChartPanelUI::m_fnOpenLink)& m_fnOpenLink;
  decltype(CKLineChartPanelUI::m_fnReportUsage)& m_fnReportUsage;
  decltype(CKLineChartPanelUI::m_fnNow)& m_fnNow;
  decltype(CKLineChartPanelUI::m_fnBeforeModal)& m_fnBeforeModal;
  // The reference is to the field itself, not to anything the field may point at. If the chart
  // later sets it to null or to another object, a peer made earlier shows that too. Holding the
  // reference does not extend the life of the object pointed at.
  decltype(CKLineChartPanelUI::m_pGraphMenu)& m_pGraphMenu;
  decltype(CKLineChartPanelUI::m_pNavMenu)& m_pNavMenu;
  decltype(CKLineChartPanelUI::m_navMenuAlive)& m_navMenuAlive;
  decltype(CKLineChartPanelUI::m_pZBTabSpacer)& m_pZBTabSpacer;
  decltype(CKLineChartPanelUI::m_pKLineZBTab)& m_pKLineZBTab;
  decltype(CKLineChartPanelUI::m_pTLineZBTab)& m_pTLineZBTab;
  decltype(CKLineChartPanelUI::m_pNavTarget)& m_pNavTarget;
  decltype(CKLineChartPanelUI::m_bEventMarks)& m_bEventMarks;
  decltype(CKLineChartPanelUI::m_pLabelSelector)& m_pLabelSelector;
  decltype(CKLineChartPanelUI::m_pStockCompare)& m_pStockCompare;
  decltype(CKLineChartPanelUI::m_graphMenuAlive)& m_graphMenuAlive;
  decltype(CKLineChartPanelUI::m_vecLhbMarks)& m_vecLhbMarks;
  decltype(CKLineChartPanelUI::m_vecExecBuyMarks)& m_vecExecBuyMarks;
  decltype(CKLineChartPanelUI::m_vecExecSellMarks)& m_vecExecSellMarks;
  decltype(CKLineChartPanelUI::m_vecFundMarks)& m_vecFundMarks;
  decltype(CKLineChartPanelUI::m_vecBlockMarks)& m_vecBlockMarks;
  decltype(CKLineChartPanelUI::m_mapSmMarks)& m_mapSmMarks;
  decltype(CKLineChartPanelUI::m_nSmChangeReqID)& m_nSmChangeReqID;
  decltype(CKLineChartPanelUI::m_nSmSecurityID)& m_nSmSecurityID;
  decltype(CKLineChartPanelUI::m_nLhbStockInfoReqID)& m_nLhbStockInfoReqID;
  decltype(CKLineChartPanelUI::m_nHolderChangeReqID)& m_nHolderChangeReqID;
  decltype(CKLineChartPanelUI::m_strHolderName)& m_strHolderName;
  decltype(CKLineChartPanelUI::m_bMarkSlots)& m_bMarkSlots;
  decltype(CKLineChartPanelUI::m_pBlockTrade)& m_pBlockTrade;
  decltype(CKLineChartPanelUI::m_pSiMuOwner)& m_pSiMuOwner;
  // Storing a market here does not by itself rebind the bar store. BindQuietly therefore writes
  // this field and the codes and then calls Bars().Bind with the same market and narrow code.
  // Changing only one side would leave the panel and its bars naming different securities.
  decltype(CKLineChartPanelUI::m_nMarket)& m_nMarket;
  decltype(CKLineChartPanelUI::m_strCode)& m_strCode;
  // BindQuietly fills this from the wide code by converting each character to char, so L"600000"
  // becomes "600000". That works for plain ASCII codes; a character beyond the range of char would
  // not survive. It has to be set before Bars().Bind, which is passed this string.
  decltype(CKLineChartPanelUI::m_strCodeA)& m_strCodeA;
  // BindQuietly writes this field on each call, and its name argument defaults to an empty string.
  // Binding again without a name therefore clears the one set before.
  decltype(CKLineChartPanelUI::m_strName)& m_strName;
  decltype(CKLineChartPanelUI::m_nDecimals)& m_nDecimals;
  decltype(CKLineChartPanelUI::m_nDecimals2)& m_nDecimals2;
  decltype(CKLineChartPanelUI::m_nListDate)& m_nListDate;
  decltype(CKLineChartPanelUI::m_dIssuePrice)& m_dIssuePrice;
  // Writing here is a bare store that runs none of the panel's code. The fixture calls
  // SetShowMode(0) for full mode instead, so whatever the setter does besides storing takes place
  // as well.
  decltype(CKLineChartPanelUI::m_nShowMode)& m_nShowMode;
  decltype(CKLineChartPanelUI::m_nHostKind)& m_nHostKind;
  decltype(CKLineChartPanelUI::m_nHqReqID)& m_nHqReqID;
  decltype(CKLineChartPanelUI::m_eHisDataType)& m_eHisDataType;
  decltype(CKLineChartPanelUI::m_bHisDataEnd)& m_bHisDataEnd;
  decltype(CKLineChartPanelUI::m_nHSGTZBReqID)& m_nHSGTZBReqID;
  decltype(CKLineChartPanelUI::m_nHSGTMoneyReqID)& m_nHSGTMoneyReqID;
  decltype(CKLineChartPanelUI::m_nZbFileReqID)& m_nZbFileReqID;
  decltype(CKLineChartPanelUI::m_bCacheEnable)& m_bCacheEnable;
  decltype(CKLineChartPanelUI::m_strKLineCacheDir)& m_strKLineCacheDir;
  decltype(CKLineChartPanelUI::m_strMFlowCacheDir)& m_strMFlowCacheDir;
  decltype(CKLineChartPanelUI::m_strMFlowExCacheDir)& m_strMFlowExCacheDir;
  decltype(CKLineChartPanelUI::m_nRelatedSecurity)& m_nRelatedSecurity;
  decltype(CKLineChartPanelUI::m_bOverlayEnable)& m_bOverlayEnable;
  decltype(CKLineChartPanelUI::m_bMoneyFlowWanted)& m_bMoneyFlowWanted;
  decltype(CKLineChartPanelUI::m_nIntervalStatSetting)& m_nIntervalStatSetting;
  decltype(CKLineChartPanelUI::m_nCompareSetting)& m_nCompareSetting;
  decltype(CKLineChartPanelUI::m_bAlignBars)& m_bAlignBars;
  // Should a field be an array, decltype keeps its extent and the member becomes a reference to
  // the whole array. Range loops and sizeof then work on it as they do inside the panel.
  decltype(CKLineChartPanelUI::m_overlayColorSlots)& m_overlayColorSlots;
  decltype(CKLineChartPanelUI::m_mapMFlowDay)& m_mapMFlowDay;
  decltype(CKLineChartPanelUI::m_mapMFlowDayEx)& m_mapMFlowDayEx;
  decltype(CKLineChartPanelUI::m_mapOverlay)& m_mapOverlay;
  decltype(CKLineChartPanelUI::m_mapOverlaySaved)& m_mapOverlaySaved;
  decltype(CKLineChartPanelUI::m_nCursorBar)& m_nCursorBar;
  decltype(CKLineChartPanelUI::m_pFSLineChart)& m_pFSLineChart;
  // The fixture's PaintCandles gives the painter a local vector through out.qxMarks, so the marks
  // gathered in that call go there and are dropped when it returns. They are not a way to fill
  // this field.
  decltype(CKLineChartPanelUI::m_vecQXEventMarks)& m_vecQXEventMarks;
  decltype(CKLineChartPanelUI::m_pZBRegionList)& m_pZBRegionList;
  decltype(CKLineChartPanelUI::m_vecRegionGrid)& m_vecRegionGrid;
  decltype(CKLineChartPanelUI::m_dLowest)& m_dLowest;
  decltype(CKLineChartPanelUI::m_dHighest)& m_dHighest;
  decltype(CKLineChartPanelUI::m_dMinAmount)& m_dMinAmount;
  decltype(CKLineChartPanelUI::m_dMaxAmount)& m_dMaxAmount;
  decltype(CKLineChartPanelUI::m_nLowestIndex)& m_nLowestIndex;
  decltype(CKLineChartPanelUI::m_nHighestIndex)& m_nHighestIndex;
  decltype(CKLineChartPanelUI::m_nMinAmountIndex)& m_nMinAmountIndex;
  decltype(CKLineChartPanelUI::m_nMaxAmountIndex)& m_nMaxAmountIndex;
  decltype(CKLineChartPanelUI::m_dAxisMin)& m_dAxisMin;
  decltype(CKLineChartPanelUI::m_dAxisMax)& m_dAxisMax;
  decltype(CKLineChartPanelUI::m_nHoverRegion)& m_nHoverRegion;
  // The keys returned by the fixture's PaintCandles come from its own vector, passed as
  // out.visibleKeys, and not from this field. A test that compares the two is comparing a fresh
  // painting with what the chart has stored.
  decltype(CKLineChartPanelUI::m_vecVisibleKeys)& m_vecVisibleKeys;
  // FedChart lays out a chart by sending kSizeMessage with a RECT, 0, 0, 800, 600 unless told
  // otherwise, rather than by storing rectangles through the peer. A rectangle stored here changes
  // alone; the others keep their earlier values until the panel's own code sets them.
  decltype(CKLineChartPanelUI::m_rcStored)& m_rcStored;
  decltype(CKLineChartPanelUI::m_rcChart)& m_rcChart;
  decltype(CKLineChartPanelUI::m_rcLocal)& m_rcLocal;
  decltype(CKLineChartPanelUI::m_rcFrame)& m_rcFrame;
  decltype(CKLineChartPanelUI::m_rcBottom)& m_rcBottom;
  decltype(CKLineChartPanelUI::m_rcDateStrip)& m_rcDateStrip;
  decltype(CKLineChartPanelUI::m_rcDateInner)& m_rcDateInner;
  decltype(CKLineChartPanelUI::m_rcHeader)& m_rcHeader;
  decltype(CKLineChartPanelUI::m_rcTitle)& m_rcTitle;
  decltype(CKLineChartPanelUI::m_rcPeriodBtn)& m_rcPeriodBtn;
  decltype(CKLineChartPanelUI::m_rcChartArea)& m_rcChartArea;
  decltype(CKLineChartPanelUI::m_rcPrice)& m_rcPrice;
  decltype(CKLineChartPanelUI::m_tabBar)& m_tabBar;
  decltype(CKLineChartPanelUI::m_bTabBarWanted)& m_bTabBarWanted;
  decltype(CKLineChartPanelUI::m_bTabBarPresent)& m_bTabBarPresent;
  decltype(CKLineChartPanelUI::m_bCreated)& m_bCreated;
  decltype(CKLineChartPanelUI::m_bPeriodBadge)& m_bPeriodBadge;
  decltype(CKLineChartPanelUI::m_bPeriodButtonWanted)& m_bPeriodButtonWanted;
  decltype(CKLineChartPanelUI::m_bDrawToolBarWanted)& m_bDrawToolBarWanted;
  decltype(CKLineChartPanelUI::m_strTitle)& m_strTitle;
  decltype(CKLineChartPanelUI::m_rcEmbedded)& m_rcEmbedded;
  decltype(CKLineChartPanelUI::m_bDrawToolBarShown)& m_bDrawToolBarShown;
  decltype(CKLineChartPanelUI::m_nInputCount)& m_nInputCount;
  decltype(CKLineChartPanelUI::m_bKeyCursor)& m_bKeyCursor;
  decltype(CKLineChartPanelUI::m_nInfoIndex)& m_nInfoIndex;
  decltype(CKLineChartPanelUI::m_ptCross)& m_ptCross;
  decltype(CKLineChartPanelUI::m_ptIntervalStart)& m_ptIntervalStart;
  decltype(CKLineChartPanelUI::m_ptIntervalEnd)& m_ptIntervalEnd;
  decltype(CKLineChartPanelUI::m_nIntervalStart)& m_nIntervalStart;
  decltype(CKLineChartPanelUI::m_nIntervalEnd)& m_nIntervalEnd;
  decltype(CKLineChartPanelUI::m_bIntervalHeld)& m_bIntervalHeld;
  decltype(CKLineChartPanelUI::m_nClickedRegion)& m_nClickedRegion;
  decltype(CKLineChartPanelUI::m_bClipped)& m_bClipped;
  decltype(CKLineChartPanelUI::m_bCursorAllowed)& m_bCursorAllowed;
  decltype(CKLineChartPanelUI::m_bOnPeriodButton)& m_bOnPeriodButton;
  decltype(CKLineChartPanelUI::m_nHisTimelineBar)& m_nHisTimelineBar;
  decltype(CKLineChartPanelUI::m_pHisDlg)& m_pHisDlg;
  decltype(CKLineChartPanelUI::m_hisDlgAlive)& m_hisDlgAlive;
  decltype(CKLineChartPanelUI::m_nMarkStartKey)& m_nMarkStartKey;
  decltype(CKLineChartPanelUI::m_nMarkEndKey)& m_nMarkEndKey;
  decltype(CKLineChartPanelUI::m_bMarkRange)& m_bMarkRange;
  decltype(CKLineChartPanelUI::m_drawObjMgr)& m_drawObjMgr;
  decltype(CKLineChartPanelUI::m_pPeers)& m_pPeers;
  decltype(CKLineChartPanelUI::m_pRightMenu)& m_pRightMenu;
  decltype(CKLineChartPanelUI::m_rightMenuAlive)& m_rightMenuAlive;
  decltype(CKLineChartPanelUI::m_pPeriodMenu)& m_pPeriodMenu;
  decltype(CKLineChartPanelUI::m_periodMenuAlive)& m_periodMenuAlive;
  decltype(CKLineChartPanelUI::m_bLayerDirty)& m_bLayerDirty;
  // Assigning over a GDI handle does not delete the object it named. A test that replaces one
  // through the peer takes on the release of the old handle, and has to leave the chart with a
  // handle it may still use.
  decltype(CKLineChartPanelUI::m_hLayerBmp)& m_hLayerBmp;
  decltype(CKLineChartPanelUI::m_hLayerDC)& m_hLayerDC;
  decltype(CKLineChartPanelUI::m_hChartFont)& m_hChartFont;
  decltype(CKLineChartPanelUI::m_szLayer)& m_szLayer;
  decltype(CKLineChartPanelUI::m_bPercentAxis)& m_bPercentAxis;
  // The fixture's Send packs a point with MAKELPARAM, which keeps 16 bits of each coordinate:
  // INT_MAX would travel as 0xFFFF. A value stored through this reference is not packed, so a
  // coordinate outside 16 bits has to be set this way and not sent.
  decltype(CKLineChartPanelUI::m_ptMouse)& m_ptMouse;
  decltype(CKLineChartPanelUI::m_bFollowClose)& m_bFollowClose;
  decltype(CKLineChartPanelUI::m_nIntervalBeginKey)& m_nIntervalBeginKey;
  decltype(CKLineChartPanelUI::m_nIntervalEndKey)& m_nIntervalEndKey;
  decltype(CKLineChartPanelUI::m_nIntervalX1)& m_nIntervalX1;
  decltype(CKLineChartPanelUI::m_nIntervalX2)& m_nIntervalX2;
  decltype(CKLineChartPanelUI::m_rcIntervalGrab1)& m_rcIntervalGrab1;
  decltype(CKLineChartPanelUI::m_rcIntervalGrab2)& m_rcIntervalGrab2;
  decltype(CKLineChartPanelUI::m_bIntervalCenterLines)& m_bIntervalCenterLines;
  decltype(CKLineChartPanelUI::m_bIntervalHandles)& m_bIntervalHandles;
  decltype(CKLineChartPanelUI::m_nGapCount)& m_nGapCount;
  decltype(CKLineChartPanelUI::m_bRightAxisLabels)& m_bRightAxisLabels;
  // Record passes c_str() of this string from a temporary peer. The pointer stays valid after that
  // peer is gone because the string belongs to the chart; it becomes invalid when the chart's
  // string is changed or destroyed.
  decltype(CKLineChartPanelUI::m_strFontFace)& m_strFontFace;
  // Record reads this height on each call and makes a font of its own from it and the face, at
  // normal weight. A height stored through the peer therefore takes effect in the next recording's
  // DC without a new layout, though positions the chart has already computed stay as they were.
  decltype(CKLineChartPanelUI::m_nFontHeight)& m_nFontHeight;
  decltype(CKLineChartPanelUI::m_nTitleFontHeight)& m_nTitleFontHeight;
  decltype(CKLineChartPanelUI::m_colours)& m_colours;
};

// The return type pairs the panel class with its peer, so the pairing can be read from the type of
// a call in an unevaluated context such as decltype, where no definition is needed. The parameter
// is a pointer to const, which accepts pointers to const and non-const panels and to classes
// publicly derived from the panel.
KLineChartTestPeer TestPeerOf(const CKLineChartPanelUI*);
