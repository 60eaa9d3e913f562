// The application on Win32, in this process under Wine: an event handler that throws is shown
// and goes no further than the window procedure, only our own windows are taken for controls,
// Run destroys the forms and the application's window before it returns, and start-up tears
// down a main form whose creation fails.
#include "application.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "form1.h"
#include "native.h"
#include "start_up.h"
#include "throwing_form.h"

namespace {

using ruvex::testing_support::kCreateError;
using ruvex::testing_support::kHandlerError;
using ruvex::testing_support::MakeThrowingForm;
using ruvex::testing_support::TFailingForm1;
using vcl::NativeAccess;

constexpr int kMessageBoxText = 0xFFFF;  // the id of a message box's text

// Closes the message boxes that come up on this thread, as a user would, and keeps what each
// said. The timer runs in the message box's own loop.
class ErrorBoxCloser {
 public:
  ErrorBoxCloser() {
    closer_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &ErrorBoxCloser::Look);
  }
  ~ErrorBoxCloser() {
    KillTimer(nullptr, timer_);
    closer_ = nullptr;
  }
  const std::vector<std::wstring>& seen() const { return seen_; }

 private:
  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &ErrorBoxCloser::CloseIfErrorBox, 0);
  }

  static BOOL CALLBACK CloseIfErrorBox(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    wchar_t text[256] = {};
    GetDlgItemTextW(window, kMessageBoxText, text, 256);
    closer_->seen_.emplace_back(text);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }

  static inline ErrorBoxCloser* closer_ = nullptr;
  UINT_PTR timer_ = 0;
  std::vector<std::wstring> seen_;
};

std::wstring Wide(const char* ascii) {
  return {ascii, ascii + std::char_traits<char>::length(ascii)};
}

TEST(WindowsApplicationTest, AnExceptionFromAClickHandlerIsShownAndTheProgramGoesOn) {
  vcl::TApplication application;
  application.Initialize();
  auto& form = MakeThrowingForm();
  const ErrorBoxCloser closer;
  const HWND button = NativeAccess::Window(*form.Button1);
  SendMessageW(button, BM_CLICK, 0, 0);  // the message box's own loop runs until it is closed
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(form.clicks, 2);
  EXPECT_EQ(closer.seen(), (std::vector<std::wstring>{Wide(kHandlerError), Wide(kHandlerError)}));
}

TEST(WindowsApplicationTest, OnlyOurOwnWindowsAreTakenForControls) {
  vcl::TApplication application;
  application.Initialize();
  auto& form = MakeThrowingForm();
  EXPECT_EQ(vcl::ControlOf(NativeAccess::Window(*form.Button1)), form.Button1);
  EXPECT_EQ(vcl::FormOf(NativeAccess::Window(form)), &form);
  // Another window of the process, keeping a pointer of its own in its user data.
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetWindowLongPtrW(other, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
  EXPECT_EQ(vcl::ControlOf(other), nullptr);
  EXPECT_EQ(vcl::FormOf(other), nullptr);
  DestroyWindow(other);
}

TEST(WindowsApplicationTest, RunDestroysTheFormsAndTheirWindowsBeforeItReturns) {
  vcl::TApplication application;
  application.Initialize();
  application.CreateForm(Form1);
  const HWND window = NativeAccess::Window(*Form1);
  const HWND applicationWindow = NativeAccess::Window(application);
  PostMessageW(window, WM_CLOSE, 0, 0);  // as the close box does
  EXPECT_TRUE(application.Run());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(applicationWindow));
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
}

// Whether the failed main window's window and its name box's went before its members, and the
// application's window not.
struct WindowsGoneInOrder {
  static inline HWND edit = nullptr;
  static inline bool seen = false;
  static void Made(TForm1& form) { edit = NativeAccess::Window(*form.Edit1); }
  static void Going(TForm1& form) {
    seen = NativeAccess::Window(form) == nullptr && !IsWindow(edit) &&
           IsWindow(NativeAccess::Window(*vcl::Application));
  }
};

TEST(WindowsApplicationTest, StartUpShowsAFailedMainFormAndDestroysItsWindowsBeforeItsMembers) {
  const ErrorBoxCloser closer;
  TFailingForm1<WindowsGoneInOrder>* form = nullptr;
  EXPECT_EQ(vcl::RunApplication(u"Q.Ruvex", form), 1);
  EXPECT_EQ(closer.seen(), std::vector<std::wstring>{Wide(kCreateError)});
  EXPECT_TRUE(WindowsGoneInOrder::seen);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(vcl::Application, nullptr);
}

}  // namespace
