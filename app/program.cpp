#include "program.h"

#include <exception>

#include "application.h"
#include "form1.h"

using vcl::Application;

int RunProgram() {
  try {
    Application->Initialize();
    Application->SetTitle(u"Q.Ruvex");
    Application->CreateForm(Form1);
    return Application->Run() ? 0 : 1;
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return 1;
  }
}
