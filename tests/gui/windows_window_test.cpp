// Ruvex's window as a person meets it: ruvex.exe runs as a process of its own, this test looks at
// its windows from outside through the Win32 API and types and clicks through xdotool.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "command_line.h"
#include "own_folder.h"
#include "resembling_names.h"
#include "sleeper_copies.h"
#include "unique_handle.h"
#include "unique_suffix.h"
#include "wait_until.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::Quoted;
using testing_support::SleeperCopies;
using testing_support::WaitUntil;
using testing_support::WideUniqueSuffix;
using win32::UniqueHandle;

std::string FileText(const std::wstring& path) {
  const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return {};
  }
  const UniqueHandle file{opened};
  std::string text(64, '\0');
  DWORD read = 0;
  ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  text.resize(read);
  return text;
}

// A file in the temporary folder, deleted when the test no longer needs it.
class TemporaryFile {
 public:
  TemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    GetTempFileNameW(folder, L"rvx", 0, name);
    path_ = name;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() { DeleteFileW(path_.c_str()); }

  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// Runs xdotool with `arguments` and tells whether it succeeded. Wine starts a Linux program but
// hands back neither a process handle to wait on nor an exit code, so a shell runs xdotool and
// writes its exit status, one line, to a file that this test reads until the line is complete.
bool RunXdotool(const std::vector<std::wstring>& arguments) {
  const TemporaryFile status;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE opened = CreateFileW(status.Path().c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inheritable, CREATE_ALWAYS, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot create a file for xdotool's exit status, error " << GetLastError();
    return false;
  }
  UniqueHandle statusFile{opened};
  std::wstring commandLine =
      L"sh -c " + Quoted(L"/usr/bin/xdotool \"$@\" >/dev/null; echo $?") + L" xdotool";
  for (const auto& argument : arguments) {
    commandLine += L" " + Quoted(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = statusFile.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};  // Wine puts no handle in it that would need closing
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &started)) {
    ADD_FAILURE() << "cannot start xdotool, error " << GetLastError();
    return false;
  }
  statusFile = UniqueHandle{};
  std::string text;
  if (!WaitUntil([&] {
        text = FileText(status.Path());
        return text.ends_with('\n');
      })) {
    ADD_FAILURE() << "xdotool did not finish";
    return false;
  }
  // The shell's own codes for a program it could not find or start: no use asking again.
  if (text == "126\n" || text == "127\n") {
    ADD_FAILURE() << "the shell could not run /usr/bin/xdotool";
  }
  return text == "0\n";
}

bool ClickAt(POINT point) {
  return RunXdotool(
      {L"mousemove", std::to_wstring(point.x), std::to_wstring(point.y), L"click", L"1"});
}

POINT CenterOf(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256];
  return {name, static_cast<std::size_t>(GetClassNameW(window, name, 256))};
}

// Through WM_GETTEXT, which reaches another process's controls, edit boxes included.
std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus
                                                                            : nullptr;
}

struct WindowSearch {
  DWORD pid;
  const std::wstring& className;
  HWND found;
};

BOOL CALLBACK StopAtWantedWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search.pid && ClassOf(window) == search.className) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The top-level window of class `className` that belongs to process `pid`.
HWND TopLevelWindow(DWORD pid, const std::wstring& className) {
  WindowSearch search{pid, className, nullptr};
  EnumWindows(StopAtWantedWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ChildOfClass(HWND parent, const std::wstring& className) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == className) {
      return child;
    }
  }
  return nullptr;
}

// Where a control lies in its form's client area.
struct Place {
  LONG x, y, width, height;
  bool operator==(const Place&) const = default;
  friend void PrintTo(const Place& place, std::ostream* out) {
    *out << place.x << "," << place.y << " size " << place.width << "x" << place.height;
  }
};

Place PlaceIn(HWND form, HWND control) {
  RECT frame{};
  GetWindowRect(control, &frame);
  POINT topLeft{frame.left, frame.top};
  ScreenToClient(form, &topLeft);
  return {topLeft.x, topLeft.y, frame.right - frame.left, frame.bottom - frame.top};
}

// Each test starts ruvex.exe and finds its windows once the main form is on the X display.
class RuvexWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ruvex_->IsRunning());
    // The X window first: a window looked for too early can stay out of sight for good. The
    // previous test's program took its windows with it (TearDown), so this one is ours.
    ASSERT_TRUE(WaitUntil([] { return MainFormIsShown(); }))
        << "ruvex.exe's main form never appeared on the display";
    application_ = TopLevelWindow(ruvex_->id(), L"TApplication");
    form_ = TopLevelWindow(ruvex_->id(), L"TForm1");
    ASSERT_NE(form_, nullptr);
    nameBox_ = ChildOfClass(form_, L"TEdit");
    button_ = ChildOfClass(form_, L"TButton");
    ASSERT_NE(nameBox_, nullptr);
    ASSERT_NE(button_, nullptr);
  }

  // Wine takes a moment to remove an ended process's X windows: until then the next test could
  // find them instead of its own.
  void TearDown() override {
    ruvex_.reset();
    EXPECT_TRUE(WaitUntil([] { return !MainFormIsShown(); }))
        << "ruvex.exe's main form stayed on the display after the program ended";
  }

  static bool MainFormIsShown() {
    return RunXdotool({L"search", L"--onlyvisible", L"--name", L"^Ruvex$"});
  }

  bool WaitForFocusOn(HWND control) const {
    return WaitUntil([&] { return FocusOf(form_) == control; });
  }

  // Types into the name box as a person would: a click into it, then the old text selected and
  // typed over (the classic edit box knows no Ctrl+A).
  void TypeName(const std::wstring& name) const {
    ASSERT_TRUE(ClickAt(CenterOf(nameBox_)));
    ASSERT_TRUE(WaitForFocusOn(nameBox_));
    ASSERT_TRUE(RunXdotool({L"key", L"End", L"shift+Home"}));
    ASSERT_TRUE(RunXdotool({L"type", name}));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(nameBox_) == name; }))
        << "the name box shows \"" << TextOf(nameBox_) << "\"";
  }

  std::optional<ChildProcess> ruvex_{std::in_place,
                                     testing_support::OwnFolder().parent_path() / L"ruvex.exe"};
  HWND application_ = nullptr;
  HWND form_ = nullptr;
  HWND nameBox_ = nullptr;
  HWND button_ = nullptr;
};

TEST_F(RuvexWindowTest, MainFormIsAToolWindowOwnedByAZeroSizedApplicationWindow) {
  EXPECT_EQ(ClassOf(form_), L"TForm1");
  EXPECT_EQ(TextOf(form_), L"Ruvex");
  ASSERT_NE(application_, nullptr);
  EXPECT_EQ(TextOf(application_), L"Q.Ruvex");
  EXPECT_EQ(GetWindow(application_, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(application_));
  RECT applicationFrame{};
  GetWindowRect(application_, &applicationFrame);
  EXPECT_EQ(applicationFrame.right - applicationFrame.left, 0);
  EXPECT_EQ(applicationFrame.bottom - applicationFrame.top, 0);
  EXPECT_EQ(GetWindow(form_, GW_OWNER), application_);

  RECT frame{};
  GetWindowRect(form_, &frame);
  EXPECT_EQ(frame.left, 217);
  EXPECT_EQ(frame.top, 154);
  RECT client{};
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 138);
  EXPECT_EQ(client.bottom, 62);

  const LONG style = GetWindowLongW(form_, GWL_STYLE);
  constexpr LONG kWanted = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  EXPECT_EQ(style & kWanted, kWanted);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(GetWindowLongW(form_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
}

struct ExpectedControl {
  const wchar_t* className;
  Place place;
  LONG style;
  LONG extendedStyle;
  const wchar_t* text;
};

TEST_F(RuvexWindowTest, ControlsHaveTheirClassPlaceStylesAndText) {
  const ExpectedControl controls[] = {
      {L"TEdit",
       {8, 8, 121, 21},
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
       WS_EX_CLIENTEDGE,
       L""},
      {L"TButton",
       {32, 32, 75, 25},
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
       0,
       L"KILL!"},
  };
  std::vector<std::wstring> children;
  for (HWND child = GetWindow(form_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(ClassOf(child));
  }
  std::ranges::sort(children);
  EXPECT_EQ(children, (std::vector<std::wstring>{L"TButton", L"TEdit"}));
  for (const auto& expected : controls) {
    SCOPED_TRACE(expected.className);
    const HWND control = ChildOfClass(form_, expected.className);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(PlaceIn(form_, control), expected.place);
    EXPECT_EQ(GetWindowLongW(control, GWL_STYLE), expected.style);
    EXPECT_EQ(GetWindowLongW(control, GWL_EXSTYLE), expected.extendedStyle);
    EXPECT_EQ(TextOf(control), expected.text);
    // The dialog manager presses the controls numbered IDOK and IDCANCEL on Enter and Escape.
    EXPECT_NE(GetDlgCtrlID(control), IDOK);
    EXPECT_NE(GetDlgCtrlID(control), IDCANCEL);
  }
}

TEST_F(RuvexWindowTest, NameBoxStartsFocusedAndTakesNamesOfAnyLength) {
  EXPECT_TRUE(WaitForFocusOn(nameBox_));
  EXPECT_EQ(SendMessageW(nameBox_, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(RuvexWindowTest, TabAndShiftTabMoveFocusBetweenNameBoxAndButton) {
  // Without a window manager, keys reach the form once a click has given it the X focus.
  ASSERT_TRUE(ClickAt(CenterOf(nameBox_)));
  ASSERT_TRUE(WaitForFocusOn(nameBox_));
  const struct {
    const wchar_t* key;
    HWND focused;
  } steps[] = {
      {L"Tab", button_},
      {L"Tab", nameBox_},
      {L"shift+Tab", button_},
      {L"shift+Tab", nameBox_},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "after " << step.key << " number " << &step - steps);
    ASSERT_TRUE(RunXdotool({L"key", step.key}));
    EXPECT_TRUE(WaitForFocusOn(step.focused));
  }
}

TEST_F(RuvexWindowTest, KillEndsEveryProcessOfTheTypedNameAndKeepsTheName) {
  const std::wstring suffix = WideUniqueSuffix();
  const std::wstring name = L"Target-" + suffix + L".exe";
  SleeperCopies copies;
  SleeperCopies otherlyCased;
  ChildProcess& first = copies.Start(name);
  ChildProcess& firstOtherlyCased = otherlyCased.Start(L"tARGET-" + suffix + L".EXE");
  ChildProcess& other = copies.Start(L"other-" + suffix + L".exe");

  TypeName(name);
  ASSERT_TRUE(ClickAt(CenterOf(button_)));

  EXPECT_TRUE(first.ExitedWith(0));
  EXPECT_TRUE(firstOtherlyCased.ExitedWith(0));
  EXPECT_TRUE(other.IsRunning());
  EXPECT_EQ(TextOf(nameBox_), name);

  // The name stays in the box, so a second click ends what was started since.
  ChildProcess& second = copies.Start(name);
  ASSERT_TRUE(ClickAt(CenterOf(button_)));

  EXPECT_TRUE(second.ExitedWith(0));
  EXPECT_TRUE(other.IsRunning());
  EXPECT_EQ(TextOf(nameBox_), name);

  // A name typed over the old one is the one the button reads next.
  TypeName(L"other-" + suffix + L".exe");
  ASSERT_TRUE(ClickAt(CenterOf(button_)));
  EXPECT_TRUE(other.ExitedWith(0));
  EXPECT_TRUE(ruvex_->IsRunning());
}

TEST_F(RuvexWindowTest, EnterAndEscapeInTheNameBoxEndNothingAndEnterOnTheButtonPressesIt) {
  const std::wstring name = L"target-" + WideUniqueSuffix() + L".exe";
  SleeperCopies copies;
  ChildProcess& target = copies.Start(name);
  TypeName(name);

  // Keys reach the program in order: once Tab has moved the focus, Enter and Escape have been
  // handled, and under Wine a process ended by TerminateProcess shows as ended at once.
  ASSERT_TRUE(RunXdotool({L"key", L"Return", L"Escape", L"Tab"}));
  ASSERT_TRUE(WaitForFocusOn(button_));
  EXPECT_TRUE(target.IsRunning());
  EXPECT_TRUE(ruvex_->IsRunning());
  EXPECT_EQ(TextOf(nameBox_), name);

  // The name was right all along: Enter on the focused button ends the process.
  ASSERT_TRUE(RunXdotool({L"key", L"Return"}));
  EXPECT_TRUE(target.ExitedWith(0));
}

TEST_F(RuvexWindowTest, BadNamesEndNothingAndLeaveTheWindowWorking) {
  const std::wstring name = L"target-" + WideUniqueSuffix() + L".exe";
  SleeperCopies copies;
  ChildProcess& target = copies.Start(name);
  std::vector<std::wstring> badNames = NamesThatOnlyResemble(name);
  // A long paste. Wine's own edit box takes minutes over a mebibyte, so 64 Ki characters.
  badNames.push_back(std::wstring(1 << 16, L'a'));
  for (const auto& badName : badNames) {
    SCOPED_TRACE(testing::Message() << "bad name number " << &badName - badNames.data());
    // Put in as a paste would: at once, whatever it holds.
    SendMessageW(nameBox_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(badName.c_str()));
    ASSERT_EQ(TextOf(nameBox_).size(), badName.size());
    ASSERT_TRUE(ClickAt(CenterOf(button_)));
    // Input is handled in order: once the Tab after the click has moved the focus, the click
    // has been handled too.
    ASSERT_TRUE(WaitForFocusOn(button_));
    ASSERT_TRUE(RunXdotool({L"key", L"Tab"}));
    ASSERT_TRUE(WaitForFocusOn(nameBox_));
    DWORD_PTR ignored = 0;
    const auto answerWithin =
        std::chrono::duration_cast<std::chrono::milliseconds>(testing_support::kWaitDeadline);
    EXPECT_NE(SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL,
                                  static_cast<UINT>(answerWithin.count()), &ignored),
              0)
        << "the window stopped answering";
    EXPECT_TRUE(target.IsRunning());
  }
  TypeName(name);
  ASSERT_TRUE(ClickAt(CenterOf(button_)));
  EXPECT_TRUE(target.ExitedWith(0));
}

TEST_F(RuvexWindowTest, ResizingTheFormMovesAndStretchesNoControl) {
  const Place nameBoxPlace = PlaceIn(form_, nameBox_);
  const Place buttonPlace = PlaceIn(form_, button_);
  RECT frame{};
  GetWindowRect(form_, &frame);
  ASSERT_TRUE(SetWindowPos(form_, nullptr, 0, 0, frame.right - frame.left + 150,
                           frame.bottom - frame.top + 100,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT client{};
  GetClientRect(form_, &client);
  ASSERT_EQ(client.right, 138 + 150);
  ASSERT_EQ(client.bottom, 62 + 100);

  EXPECT_EQ(PlaceIn(form_, nameBox_), nameBoxPlace);
  EXPECT_EQ(PlaceIn(form_, button_), buttonPlace);
}

TEST_F(RuvexWindowTest, CloseBoxEndsTheProgramWithExitCodeZero) {
  ASSERT_TRUE(PostMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0));
  EXPECT_TRUE(ruvex_->ExitedWith(0));
}

}  // namespace
}  // namespace ruvex
