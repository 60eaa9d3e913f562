// A program's start-up: the application, its main form and its message loop, in one call.
#pragma once

#include <string>
#include <utility>

#include "application.h"

namespace vcl {

// Makes the application, titled `title`, creates the main form into `mainForm` and runs it until
// the form is closed. The forms and then the application are destroyed on every way out. An
// error is shown to the user. Returns the exit status: 0 after a clean run, else 1.
template <typename MainForm>
int RunApplication(std::u16string title, MainForm*& mainForm) {
  TApplication application;
  try {
    application.Initialize();
    application.SetTitle(std::move(title));
    application.CreateForm(mainForm);
    return application.Run() ? 0 : 1;
  } catch (...) {
    application.HandleException();
    return 1;
  }
}

}  // namespace vcl
