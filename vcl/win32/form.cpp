/*
 * Makes a form's top-level window and answers the messages sent to it. CreateHandle registers a
 * window class under the form's class name, creates the frame, then has each control make its own
 * window inside it. WM_NCCREATE ties the window to the form, the messages after it find the form
 * through that tie, and WM_NCDESTROY undoes it. Show acts on the window that CreateHandle made, so
 * it comes second.
 */
#include "form.h"

#include <stdexcept>

#include "button.h"
#include "native.h"
#include "toolkit_call.h"

namespace vcl {
namespace {

struct FrameStyle {
  DWORD style;
  DWORD exStyle;
};

FrameStyle StyleOf(TBorderStyle border) {
  switch (border) {
    case TBorderStyle::bsNone:
      return {WS_POPUP, 0};
    case TBorderStyle::bsSingle:
      return {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case TBorderStyle::bsSizeable:
      return {WS_OVERLAPPEDWINDOW, 0};
    case TBorderStyle::bsDialog:
      return {WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME};
    case TBorderStyle::bsToolWindow:
      return {WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    case TBorderStyle::bsSizeToolWin:
      return {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
  }
  // Reached only by a value outside the cases above, which gets the same frame as bsSizeable.
  return {WS_OVERLAPPEDWINDOW, 0};
}

// Leaves the focus alone if it is already inside the form. Otherwise lastFocus is tried first: it
// is a bare handle whose window may be gone, so ControlOf has to recognise it and the control has
// to belong to this form. Failing that, FindNextControl picks one, and with none the focus stays
// as it is.
void FocusOnActivation(TForm& form, TControl::Native& native) {
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(native.window, focus)) return;
  TControl* const remembered = ControlOf(native.lastFocus);
  TControl* const target = remembered != nullptr && remembered->Parent() == &form
                               ? remembered
                               : form.FindNextControl(nullptr, true);
  if (target != nullptr) target->SetFocus();
}

LRESULT HandleFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* const create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Must run before FormOf below, which finds the form only through this tie.
    AttachControl(window, *static_cast<TControl*>(create->lpCreateParams));
  }
  TForm* const form = FormOf(window);
  // Windows can send messages such as WM_GETMINMAXINFO ahead of WM_NCCREATE, when no form is tied
  // to the window yet.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  TControl::Native& native = NativeAccess::Of(*form);

  switch (message) {
    case WM_COMMAND:
      // A menu command also has zero, the value of BN_CLICKED, in the high word, but its lParam is
      // null, so ControlOf returns null and nothing is clicked.
      if (HIWORD(wParam) == BN_CLICKED) {
        if (auto* const button =
                dynamic_cast<TButton*>(ControlOf(reinterpret_cast<HWND>(lParam)))) {
          button->Click();
        }
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) native.lastFocus = focus;
        return 0;
      }
      // DefWindowProcW would put the focus on the form's own window, so the message isn't passed
      // on.
      FocusOnActivation(*form, native);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      const UniqueGdiObject<HBRUSH> brush{CreateSolidBrush(ColorRef(form->Color()))};
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush.get());
      // Nonzero tells Windows that the background is done. The window class has no brush of its
      // own, so this fill is the only one.
      return 1;
    }
    case WM_CTLCOLOREDIT: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      const TControl* const control = ControlOf(reinterpret_cast<HWND>(lParam));
      SetTextColor(dc, ColorRef(control != nullptr ? control->Font().Color : clWindowText));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      // The system owns this brush, so it is not wrapped in a UniqueGdiObject. It fills the box
      // around the text, and SetBkColor gives the same colour behind the letters.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_DESTROY:
      if (form->IsMainForm()) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // With the handle cleared, NativeDeleter won't call DestroyWindow on a window that has
      // already ended.
      native.window = nullptr;
      DetachControl(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallFromToolkit([&] { return HandleFormMessage(window, message, wParam, lParam); },
                         LRESULT{0});
}

void RegisterFormClass(const std::wstring& name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A second form with the same class name finds the class registered and shares it.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &windowClass)) return;
  windowClass.lpfnWndProc = FormProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  SetProgramIcon(windowClass);
  windowClass.lpszClassName = name.c_str();
  windowClass.style = CS_DBLCLKS;
  if (RegisterClassExW(&windowClass) == 0) throw std::runtime_error("cannot register a form class");
}

}  // namespace

void TForm::CreateHandle() {
  const std::wstring className(ClassName().begin(), ClassName().end());
  RegisterFormClass(className);
  const FrameStyle frame = StyleOf(BorderStyle());
  const DWORD style = frame.style | WS_CLIPCHILDREN;
  RECT bounds{0, 0, ClientWidth(), ClientHeight()};
  // Grows the client area to the outer size. With a client of 300 by 200, bounds might become -8,
  // -31, 308, 208, so the window is 316 wide and 239 high; left and top turn negative, hence the
  // subtractions below.
  AdjustWindowRectEx(&bounds, style, FALSE, frame.exStyle);

  TControl::Native& native = NativeAccess::Of(*this);
  native.font = CreateNativeFont(Font());
  native.window =
      CreateWindowExW(frame.exStyle, className.c_str(), Wide(Caption()), style, Left(), Top(),
                      bounds.right - bounds.left, bounds.bottom - bounds.top,
                      NativeAccess::Window(*Application), nullptr, GetModuleHandleW(nullptr),
                      static_cast<TControl*>(this));  // read back as a TControl*
  if (native.window == nullptr) throw std::runtime_error("cannot create the form's window");
  // Child windows need the form's handle as their parent, so they come after it.
  for (TControl* control : Controls()) {
    control->CreateHandle();
  }
}

void TForm::Show() {
  const HWND window = NativeAccess::Window(*this);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

}  // namespace vcl
