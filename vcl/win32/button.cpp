#include "button.h"

#include "native.h"

namespace vcl {
namespace {

WNDPROC baseButtonProc = nullptr;

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter presses the button that has the focus, as in every dialog; Space does so already.
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    SendMessageW(GetParent(window), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
    return 0;
  }
  return CallBaseProc(baseButtonProc, window, message, wParam, lParam);
}

}  // namespace

void TButton::CreateHandle() {
  if (baseButtonProc == nullptr)
    baseButtonProc = RegisterSuperclass(L"BUTTON", L"TButton", ButtonProc);
  // A plain push button, never the default one: Enter in the name box does not press it.
  CreateChildWindow(*this, L"TButton", caption_, WS_TABSTOP | BS_PUSHBUTTON, 0);
}

}  // namespace vcl
