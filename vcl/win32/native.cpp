/*
 * Holds what the form and the controls share: the tie between a window and its TControl, the
 * making of child windows, and conversions of fonts, colours and text. The tie is a window
 * property that AttachControl sets, ControlOf reads and DetachControl removes. A control class is
 * first registered with RegisterSuperclass, then CreateChildWindow makes windows of it, and
 * CallBaseProc drops the tie when a window ends.
 */
#include "native.h"

#include <algorithm>
#include <stdexcept>

#include "form.h"

namespace vcl {
namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

constexpr wchar_t kControlProperty[] = L"Ruvex.TControl";

}  // namespace

void AttachControl(HWND window, TControl& control) { SetPropW(window, kControlProperty, &control); }

void DetachControl(HWND window) { RemovePropW(window, kControlProperty); }

TControl* ControlOf(HWND window) {
  DWORD process = 0;
  // A zero thread id means the handle names no window, as with one destroyed earlier. The process
  // check matters because the property holds a pointer, which has meaning only in the process that
  // stored it.
  if (window == nullptr || GetWindowThreadProcessId(window, &process) == 0 ||
      process != GetCurrentProcessId()) {
    return nullptr;
  }
  return static_cast<TControl*>(GetPropW(window, kControlProperty));
}

TForm* FormOf(HWND window) { return dynamic_cast<TForm*>(ControlOf(window)); }

WNDPROC RegisterSuperclass(const wchar_t* base, const wchar_t* name, WNDPROC filter) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(nullptr, base, &windowClass)) {
    throw std::runtime_error("no system window class to build a control on");
  }
  // Taken before the filter replaces it, since the filter needs it to pass messages on.
  const WNDPROC baseProc = windowClass.lpfnWndProc;
  windowClass.lpfnWndProc = filter;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = name;
  // Without this bit the new class belongs to this module alone.
  windowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  if (RegisterClassExW(&windowClass) == 0)
    throw std::runtime_error("cannot register a control class");
  return baseProc;
}

LRESULT CallBaseProc(WNDPROC baseProc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    // Has to come before DetachControl, after which ControlOf would return null and the control
    // would keep a dead handle.
    if (TControl* const control = ControlOf(window)) NativeAccess::Of(*control).window = nullptr;
    DetachControl(window);
  }
  return CallWindowProcW(baseProc, window, message, wParam, lParam);
}

// The control must have a parent whose window exists already. The tie is made only after
// CreateWindowExW returns, so messages sent during creation find no control.
void CreateChildWindow(TControl& control, const wchar_t* className, const std::u16string& text,
                       DWORD style, DWORD exStyle) {
  TForm* const parent = control.Parent();
  TControl::Native& native = NativeAccess::Of(control);
  native.font = CreateNativeFont(control.Font());
  // Command ids start past IDOK and IDCANCEL, which dialog keys would otherwise reach.
  const auto& siblings = parent->Controls();
  // The third control on a form has index 2 and so gets id 102.
  const auto index = std::find(siblings.begin(), siblings.end(), &control) - siblings.begin();
  const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + index));
  native.window = CreateWindowExW(exStyle, className, Wide(text), WS_CHILD | WS_VISIBLE | style,
                                  control.Left(), control.Top(), control.Width(), control.Height(),
                                  NativeAccess::Window(*parent), id, Instance(), nullptr);
  if (native.window == nullptr) throw std::runtime_error("cannot create a control window");
  AttachControl(native.window, control);
  // The window only borrows the font; native.font keeps it alive.
  SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(native.font.get()), FALSE);
}

UniqueFont CreateNativeFont(const TFont& font) {
  // A negative Height asks for that character height, a positive one for the height of the whole
  // cell.
  return UniqueFont{CreateFontW(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic,
                                font.Underline, font.StrikeOut, font.Charset, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                Wide(font.Name))};
}

void SetProgramIcon(WNDCLASSEXW& windowClass) {
  const auto load = [](int size) {
    return static_cast<HICON>(
        LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  };
  windowClass.hIcon = load(GetSystemMetrics(SM_CXICON));
  windowClass.hIconSm = load(GetSystemMetrics(SM_CXSMICON));
}

COLORREF ColorRef(TColor color) {
  return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : static_cast<COLORREF>(color);
}

std::u16string WindowText(HWND window) {
  // The extra place is for the terminating null that GetWindowTextW writes. For "abc" the buffer
  // holds 4, the call returns 3 and the text is cut to 3; an empty or failed read gives an empty
  // string.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()),
                                    static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return text;
}

}  // namespace vcl
