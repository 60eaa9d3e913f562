#include "application.h"

namespace vcl {
namespace {

TApplication theApplication;

}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::SetTitle(std::u16string title) {
  title_ = std::move(title);
  TitleChanged();
}

}  // namespace vcl
