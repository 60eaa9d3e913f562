// The application object: it names the program to the desktop, creates its forms and runs the
// message loop until the main form is closed. Start-up owns it (see start_up.h).
// Win32: it has a window of its own, unseen but for its taskbar entry, which owns the forms; on
// GTK it has none.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "form.h"
#include "native_part.h"

namespace vcl {

class TApplication : public TComponent {
 public:
  friend struct NativeAccess;  // the backend's way in
  struct Native;               // each backend defines it

  // One at a time: it is the Application while it lives.
  TApplication();
  // Destroys the forms, then the application's own window.
  ~TApplication() override;
  std::string_view ClassName() const override { return "TApplication"; }

  // Readies the toolkit and the application's own window; throws when it cannot.
  // GTK: throws without a display. Win32: throws when the application's window cannot be made.
  void Initialize();

  // Sets the name under which the desktop lists the running program.
  // Win32: the caption of the application's window. GTK: the program and application names and
  // the window class.
  void SetTitle(std::u16string title);

  // Creates a form from its description and stores it in `reference`, which is emptied when the
  // forms are destroyed. The first form created becomes the main form.
  template <typename Form>
  void CreateForm(Form*& reference) {
    Form& form = Create<Form>();
    form.ReadDescription();
    if (mainForm_ == nullptr) mainForm_ = &form;
    form.CreateHandle();
    form.DoCreate();
    reference = &form;
    forgetForms_.push_back([&reference] { reference = nullptr; });
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and handles messages until it is closed, then destroys the forms and
  // the application's own window while the toolkit is still there. False if the message loop
  // broke down instead, where the toolkit's loop can.
  // Win32: false when GetMessage fails. GTK: always true; its loop has no failure to report.
  bool Run();

  // Tells the user of an error.
  // Win32: in a message box, even before Initialize. GTK: on standard error, and in a dialog
  // once Initialize has readied the toolkit.
  void ShowException(const std::exception& error);
  // Tells the user of the exception being handled, as ShowException does, and lets nothing
  // escape: for where the toolkit calls in (toolkit_call.h), and for start-up.
  void HandleException() noexcept;

 private:
  void TitleChanged();
  void TearDown() noexcept;
  // Tears down when Run ends, however it ends.
  struct TearDownAtEnd {
    TApplication& application;
    ~TearDownAtEnd() { application.TearDown(); }
  };

  NativePart<Native> native_;
  std::u16string title_;
  TForm* mainForm_ = nullptr;
  std::vector<std::function<void()>> forgetForms_;  // empties each reference CreateForm filled
};

// The application that lives now; null before start-up makes one and after it ends.
extern TApplication* Application;

}  // namespace vcl
