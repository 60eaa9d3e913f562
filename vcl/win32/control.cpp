#include "control.h"

#include "native.h"
// oleacc.h needs windows.h, which native.h includes first.
#include <oleacc.h>

namespace vcl {

template <>
void NativeDeleter<TControl::Native>::operator()(TControl::Native* native) const noexcept {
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
