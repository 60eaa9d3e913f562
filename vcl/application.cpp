/*
 * Keeps the single living application in a global, reports exceptions for callers that must not
 * let them out, and takes the forms down in a fixed order.
 */
#include "application.h"

#include <stdexcept>

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  if (Application != nullptr) throw std::logic_error("an application lives already");
  Application = this;
}

TApplication::~TApplication() {
  TearDown();
  Application = nullptr;
}

void TApplication::SetTitle(std::u16string title) {
  title_ = std::move(title);
  TitleChanged();
}

void TApplication::HandleException() noexcept {
  try {
    try {
      // Rethrows the exception being handled to learn its type, so this must be called from inside
      // a catch block; elsewhere it would end the program.
      throw;
    } catch (const std::exception& error) {
      ShowException(error);
    } catch (...) {
      ShowException(std::runtime_error("an error of an unknown kind"));
    }
  } catch (...) {
    // Not even the message could be shown, for want of memory: the program goes on.
  }
}

// Runs at the end of Run and again in the destructor; the second pass finds nothing left.
// References are emptied before the forms they point to are destroyed, and the native part goes
// last.
void TApplication::TearDown() noexcept {
  for (const auto& forget : forgetForms_) {
    forget();
  }
  forgetForms_.clear();
  mainForm_ = nullptr;
  DestroyComponents();
  native_.reset();
}

}  // namespace vcl
