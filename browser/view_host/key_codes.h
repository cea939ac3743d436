// Windows virtual-key codes of the GDK keys the engine's keyboard handler sees.
#pragma once

#include <gdk/gdkkeysyms.h>

// 0 for a key the engine is not told about.
inline int VirtualKeyOf(unsigned keyval) {
  // GDK numbers F1 to F12 consecutively, as do the virtual keys, so the offset carries over: F5
  // gives 0x70 + 4 = 0x74.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
  // Both letter cases give the upper-case code, so 'a' and 'A' are 0x41; OnKey sends Shift
  // separately as a modifier.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + static_cast<int>(keyval - GDK_KEY_A);
  // Keypad digits have other keyvals and end in the default case.
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + static_cast<int>(keyval - GDK_KEY_0);
  switch (keyval) {
    case GDK_KEY_BackSpace: return 0x08;
    case GDK_KEY_Tab: return 0x09;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return 0x0D;
    case GDK_KEY_Escape: return 0x1B;
    case GDK_KEY_space: return 0x20;
    case GDK_KEY_Page_Up: return 0x21;
    case GDK_KEY_Page_Down: return 0x22;
    case GDK_KEY_End: return 0x23;
    case GDK_KEY_Home: return 0x24;
    case GDK_KEY_Left: return 0x25;
    case GDK_KEY_Up: return 0x26;
    case GDK_KEY_Right: return 0x27;
    case GDK_KEY_Down: return 0x28;
    case GDK_KEY_Delete: return 0x2E;
    // On 0, OnKey returns FALSE without asking the engine, leaving the key to WebKit.
    default: return 0;
  }
}
