#include "edit.h"

#include "native.h"

namespace vcl {
namespace {

WNDPROC baseEditProc = nullptr;

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Enter and Escape mean nothing in the box: take them before the system edit beeps at them.
  if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return 0;
  return CallBaseProc(baseEditProc, window, message, wParam, lParam);
}

}  // namespace

std::u16string TEdit::Text() const {
  const HWND window = NativeAccess::Window(*this);
  return window != nullptr ? WindowText(window) : text_;
}

void TEdit::CreateHandle() {
  if (baseEditProc == nullptr) baseEditProc = RegisterSuperclass(L"EDIT", L"TEdit", EditProc);
  CreateChildWindow(*this, L"TEdit", text_, WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT,
                    WS_EX_CLIENTEDGE);
  SendMessageW(NativeAccess::Window(*this), EM_SETLIMITTEXT, 0, 0);  // 0: as long as it can be
}

}  // namespace vcl
