// CNotifyPump and the message-map macros: a window's notification handlers as a table of
// {type, control name, handler}. Routing: the virtual windows named by sVirtualWnd first
// (case-insensitive), then this pump's map chain, derived before base; inside one map a named
// entry beats a type-only one, and among type-only entries the last one wins.
// Not thread safe: UI thread only.
#pragma once

#include <map>

#include "ui_defines.h"

namespace DuiLib {

class CNotifyPump;

enum DuiSig {
  DuiSig_end = 0,
  DuiSig_lwl = 1,  // void (WPARAM, LPARAM)
  DuiSig_vn = 2,   // void (TNotifyUI&)
};

// Each entry calls its handler through a small generated function, so the handler runs on the
// object's own class (no member-pointer casts across bases).
typedef void (*DUI_INVOKE)(CNotifyPump* pump, TNotifyUI& msg);

struct DUI_MSGMAP_ENTRY {
  const wchar_t* sMsgType;
  const wchar_t* sCtrlName;
  UINT nSig;
  DUI_INVOKE invoke;
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* (*pfnGetBaseMap)();
  const DUI_MSGMAP_ENTRY* lpEntries;
};

template <class M>
struct DuiMemberClass;
template <class C>
struct DuiMemberClass<void (C::*)(TNotifyUI&)> {
  using type = C;
};
template <class C>
struct DuiMemberClass<void (C::*)(WPARAM, LPARAM)> {
  using type = C;
};

template <class C, void (C::*F)(TNotifyUI&)>
void DuiInvokeVn(CNotifyPump* pump, TNotifyUI& msg) {
  (static_cast<C*>(pump)->*F)(msg);
}

template <class C, void (C::*F)(WPARAM, LPARAM)>
void DuiInvokeLwl(CNotifyPump* pump, TNotifyUI& msg) {
  (static_cast<C*>(pump)->*F)(msg.wParam, msg.lParam);
}

class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;
  bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
  bool RemoveVirtualWnd(CDuiString strName);
  // Routes one notification; true when some handler took it.
  bool NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

  static const DUI_MSGMAP* _GetBaseMessageMap();
  static const DUI_MSGMAP messageMap;
  virtual const DUI_MSGMAP* GetMessageMap() const;

 private:
  std::map<std::wstring, CNotifyPump*> m_VirtualWndMap;  // key lower-cased
};

#define DUI_DECLARE_MESSAGE_MAP()                        \
 private:                                                \
  static const ::DuiLib::DUI_MSGMAP_ENTRY _messageEntries[]; \
                                                         \
 protected:                                              \
  static const ::DuiLib::DUI_MSGMAP messageMap;          \
  static const ::DuiLib::DUI_MSGMAP* _GetBaseMessageMap(); \
  const ::DuiLib::DUI_MSGMAP* GetMessageMap() const override;

#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
  const ::DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap() { return &baseClass::messageMap; } \
  const ::DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; } \
  const ::DuiLib::DUI_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,          \
                                                     &theClass::_messageEntries[0]};         \
  const ::DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {

#define DUI_END_MESSAGE_MAP() \
  {nullptr, nullptr, ::DuiLib::DuiSig_end, nullptr}};

#define DUI_ON_MSGTYPE(msgtype, memberFxn)                                                        \
  {msgtype, L"", ::DuiLib::DuiSig_vn,                                                             \
   &::DuiLib::DuiInvokeVn<typename ::DuiLib::DuiMemberClass<decltype(&memberFxn)>::type, &memberFxn>},

#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn)                                       \
  {msgtype, ctrname, ::DuiLib::DuiSig_vn,                                                         \
   &::DuiLib::DuiInvokeVn<typename ::DuiLib::DuiMemberClass<decltype(&memberFxn)>::type, &memberFxn>},

#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)

#define DUI_ON_MSGTYPE_LWL(msgtype, memberFxn)                                                    \
  {msgtype, L"", ::DuiLib::DuiSig_lwl,                                                            \
   &::DuiLib::DuiInvokeLwl<typename ::DuiLib::DuiMemberClass<decltype(&memberFxn)>::type, &memberFxn>},

}  // namespace DuiLib
