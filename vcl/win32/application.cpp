#include "application.h"

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>
#include <objbase.h>

#include <stdexcept>

#include "form.h"
#include "native.h"

namespace vcl {
namespace {

constexpr wchar_t kWindowClass[] = L"TApplication";

// The application's window lists the program on the taskbar and owns its forms. Closing it
// there closes the main form.
LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (TForm* const main = Application->MainForm()) {
      PostMessageW(NativeAccess::Window(*main), WM_CLOSE, 0, 0);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateApplicationWindow(const std::u16string& title) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ApplicationProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  SetProgramIcon(windowClass);
  RegisterClassExW(&windowClass);
  // No size, in the middle of the screen: seen only as the program's taskbar entry.
  return CreateWindowExW(0, kWindowClass, Wide(title),
                         WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                         GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Tab and Shift+Tab move the focus through a form's controls in their tab order.
bool MoveFocusOnTab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  TForm* const form = FormOf(GetAncestor(message.hwnd, GA_ROOT));
  if (form == nullptr) return false;
  const bool backward = GetKeyState(VK_SHIFT) < 0;
  if (TControl* const next = form->FindNextControl(ControlOf(message.hwnd), !backward)) {
    next->SetFocus();
  }
  return true;
}

std::wstring FromUtf8(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

HWND NativeAccess::Window(const TApplication& application) {
  return application.native_ ? application.native_->window : nullptr;
}

template <>
void NativeDeleter<TApplication::Native>::operator()(TApplication::Native* native) const noexcept {
  if (native->window != nullptr) DestroyWindow(native->window);
  if (native->com) CoUninitialize();
  delete native;
}

void TApplication::Initialize() {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // COM serves the accessibility annotations; without it the program still runs.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  native_.reset(new Native{CreateApplicationWindow(title_), com});
  if (native_->window == nullptr) throw std::runtime_error("cannot create the application window");
}

void TApplication::TitleChanged() {
  if (native_) SetWindowTextW(native_->window, Wide(title_));
}

bool TApplication::Run() {
  const TearDownAtEnd tearDown{*this};
  if (native_) ShowWindow(native_->window, SW_SHOWNORMAL);
  if (mainForm_ != nullptr) mainForm_->Show();
  MSG message;
  BOOL got;
  // 0 is WM_QUIT, which closing the main form posts; -1 a failure of the loop.
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
    if (MoveFocusOnTab(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got == 0;
}

void TApplication::ShowException(const std::exception& error) {
  MessageBoxW(nullptr, FromUtf8(error.what()).c_str(), Wide(title_), MB_OK | MB_ICONERROR);
}

}  // namespace vcl
