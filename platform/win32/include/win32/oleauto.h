// The OLE automation value subset the program keeps in list rows: VARIANT holding nothing, a
// 32-bit integer, a float or a BSTR, and the calls that make and free them. A BSTR is a
// wide-character string with its length kept in front of it; only SysFreeString may free one.
// Thread safety: the functions keep no state; a value belongs to whoever holds it.
#pragma once

#include <cstdint>

#include "win32/types.h"

typedef wchar_t* BSTR;
typedef uint16_t VARTYPE;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_BSTR = 8,
};

struct VARIANT {
  VARTYPE vt;
  uint16_t wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;    // VT_I4
    FLOAT fltVal;  // VT_R4
    BSTR bstrVal;  // VT_BSTR, owned by the variant
  };
};
typedef VARIANT* LPVARIANT;

// A copy of `text` (null gives null); free it with SysFreeString.
BSTR WINAPI SysAllocString(const wchar_t* text);
// Frees a BSTR made by SysAllocString; null is ignored.
void WINAPI SysFreeString(BSTR text);
// Characters in the string, from its length prefix (0 for null).
UINT WINAPI SysStringLen(BSTR text);
// Marks the value empty without freeing anything.
void WINAPI VariantInit(VARIANT* value);
// Frees what the value owns (a BSTR) and marks it empty.
HRESULT WINAPI VariantClear(VARIANT* value);
