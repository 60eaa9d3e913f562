#include "native.h"

// oleacc.h needs windows.h, which native.h includes first.
#include <oleacc.h>

#include <algorithm>
#include <stdexcept>

#include "form.h"

namespace vcl {
namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

constexpr wchar_t kControlProperty[] = L"Ruvex.TControl";

}  // namespace

void TControl::NativeDeleter::operator()(Native* native) const noexcept {
  if (native->window != nullptr) DestroyWindow(native->window);
  delete native;  // the font outlives the window that used it
}

TControl::Native& NativeAccess::Of(TControl& control) {
  if (!control.native_) control.native_.reset(new TControl::Native);
  return *control.native_;
}

HWND NativeAccess::Window(const TControl& control) {
  return control.native_ ? control.native_->window : nullptr;
}

HWND NativeAccess::Window(const TApplication& application) {
  return application.native_ ? application.native_->window : nullptr;
}

void AttachControl(HWND window, TControl& control) { SetPropW(window, kControlProperty, &control); }

void DetachControl(HWND window) { RemovePropW(window, kControlProperty); }

TControl* ControlOf(HWND window) {
  DWORD process = 0;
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
  const WNDPROC baseProc = windowClass.lpfnWndProc;
  windowClass.lpfnWndProc = filter;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = name;
  windowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  if (RegisterClassExW(&windowClass) == 0)
    throw std::runtime_error("cannot register a control class");
  return baseProc;
}

LRESULT CallBaseProc(WNDPROC baseProc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    if (TControl* const control = ControlOf(window)) NativeAccess::Of(*control).window = nullptr;
    DetachControl(window);
  }
  return CallWindowProcW(baseProc, window, message, wParam, lParam);
}

void CreateChildWindow(TControl& control, const wchar_t* className, const std::u16string& text,
                       DWORD style, DWORD exStyle) {
  TForm* const parent = control.Parent();
  TControl::Native& native = NativeAccess::Of(control);
  native.font = CreateNativeFont(control.Font());
  // Command ids start past IDOK and IDCANCEL, which dialog keys would otherwise reach.
  const auto& siblings = parent->Controls();
  const auto index = std::find(siblings.begin(), siblings.end(), &control) - siblings.begin();
  const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + index));
  native.window = CreateWindowExW(exStyle, className, Wide(text), WS_CHILD | WS_VISIBLE | style,
                                  control.Left(), control.Top(), control.Width(), control.Height(),
                                  NativeAccess::Window(*parent), id, Instance(), nullptr);
  if (native.window == nullptr) throw std::runtime_error("cannot create a control window");
  AttachControl(native.window, control);
  SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(native.font.get()), FALSE);
}

UniqueFont CreateNativeFont(const TFont& font) {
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
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()),
                                    static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return text;
}

void TControl::SetFocus() {
  if (native_ && native_->window != nullptr) ::SetFocus(native_->window);
}

bool TControl::Focused() const { return native_ && native_->window == GetFocus(); }

// Annotated through the accessibility property service, the standard way to name a control that
// no label names. Without the service (no COM, an old system) the control stays unnamed.
void TControl::SetAccessibleName(const std::u16string& name, const std::u16string& description) {
  if (!native_ || native_->window == nullptr) return;
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    return;
  }
  services->SetHwndPropStr(native_->window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                           PROPID_ACC_NAME, Wide(name));
  services->SetHwndPropStr(native_->window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                           PROPID_ACC_DESCRIPTION, Wide(description));
  services->Release();
}

}  // namespace vcl
