#include "button.h"

#include "native.h"

namespace vcl {
namespace {

WNDPROC baseButtonProc = nullptr;

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallBaseProc(baseButtonProc, window, message, wParam, lParam);
}

}  // namespace

void TButton::CreateHandle() {
  if (baseButtonProc == nullptr)
    baseButtonProc = RegisterSuperclass(L"BUTTON", L"TButton", ButtonProc);
  // A plain push button, never the default one: Enter elsewhere does not press it.
  CreateChildWindow(*this, L"TButton", caption_, WS_TABSTOP | BS_PUSHBUTTON, 0);
}

}  // namespace vcl
