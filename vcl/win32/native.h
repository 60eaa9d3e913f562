// What the Win32 backend keeps for each native window, and the pieces its files share.
#pragma once

#include <windows.h>

#include <string>

#include "application.h"
#include "control.h"
#include "unique_owner.h"

namespace vcl {

// Owns one GDI object: a font, a brush.
template <typename Handle>
using UniqueGdiObject = ruvex::UniqueOwner<Handle, nullptr, &DeleteObject>;
using UniqueFont = UniqueGdiObject<HFONT>;

struct TControl::Native {
  HWND window = nullptr;
  UniqueFont font;
  HWND lastFocus = nullptr;  // a form's: the control to focus again when it is activated
};

struct TApplication::Native {
  HWND window = nullptr;
  bool com = false;  // COM was made ready for this thread, and is to be closed with it
};

struct NativeAccess {
  static TControl::Native& Of(TControl& control);  // made when first asked for
  static HWND Window(const TControl& control);
  static HWND Window(const TApplication& application);
};

// Ties a window of ours to the control it was made for, in a window property of our own: another
// window of the process (an IME's, a system dialog's) may keep anything in its user data.
void AttachControl(HWND window, TControl& control);
void DetachControl(HWND window);
// The control a window of ours was made for; null for any other window.
TControl* ControlOf(HWND window);
TForm* FormOf(HWND window);

// Registers `name` as a window class that behaves as the system class `base`, with `filter`
// seeing each message first. Returns the system class's procedure, which `filter` passes on to.
WNDPROC RegisterSuperclass(const wchar_t* base, const wchar_t* name, WNDPROC filter);
// Passes a message on to the system class's procedure; forgets the window at its end.
LRESULT CallBaseProc(WNDPROC baseProc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes a child control window inside its parent form, with the control's bounds and font.
void CreateChildWindow(TControl& control, const wchar_t* className, const std::u16string& text,
                       DWORD style, DWORD exStyle);

UniqueFont CreateNativeFont(const TFont& font);
// Gives a window class the program's icon, MAINICON, when the program has one.
void SetProgramIcon(WNDCLASSEXW& windowClass);
COLORREF ColorRef(TColor color);

inline const wchar_t* Wide(const std::u16string& text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
std::u16string WindowText(HWND window);

}  // namespace vcl
