// The real Linux program in a real X window, looked at with xprop and xwininfo and driven with
// xdotool as a person would: typing, pasting, clicking, Tab and Space, Enter, the window's close
// box; and started with no display at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "own_display.h"
#include "own_folder.h"
#include "sleeper_copies.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "wait_until.h"
#include "window_manager.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;
using testing_support::Output;
using testing_support::TempFolder;
using testing_support::UniqueSuffix;

constexpr int kLeft = 217;
constexpr int kTop = 154;

std::string ProgramPath() {
  const std::filesystem::path here = testing_support::OwnFolder();
  return std::filesystem::exists(here / "ruvex") ? here / "ruvex" : here.parent_path() / "ruvex";
}

void Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  Output(std::move(arguments));
}

// The program, started by the test, with its window on the screen.
class RuvexWindow {
 public:
  // Keys go where the input focus is: typed before the window has it, they would be lost.
  RuvexWindow()
      : process_(ProgramPath()),
        window_(testing_support::AwaitShownWindow(process_, {"--name", "^Ruvex$"}, "ruvex")) {
    Xdotool({"windowfocus", window_});
    testing_support::AwaitInputFocus(window_);
  }

  const std::string& id() const { return window_; }
  ChildProcess& process() { return process_; }

  std::string Properties() const {
    return Output({"xprop", "-id", window_, "WM_NAME", "WM_CLASS", "_NET_WM_WINDOW_TYPE"});
  }
  std::string Geometry() const { return Output({"xwininfo", "-id", window_}); }

  void Type(const std::string& text) const { Xdotool({"type", "--delay", "30", text}); }
  void Key(const std::string& key) const { Xdotool({"key", key}); }
  void ClickAt(int x, int y) const {
    // The server takes the motion before the click; --sync would wait for good if the pointer is
    // there already.
    Xdotool({"mousemove", std::to_string(kLeft + x), std::to_string(kTop + y), "click", "1"});
  }
  void ClickName() const { ClickAt(8 + 60, 8 + 10); }
  void ClickKill() const { ClickAt(32 + 37, 32 + 12); }
  // Clicks into the name box and puts `text` in place of what it holds: typed, or pasted.
  void Replace(const std::string& text, bool paste = false) const {
    ClickName();
    Key("ctrl+a");
    Key("BackSpace");
    if (paste) {
      Key("ctrl+v");
    } else if (!text.empty()) {
      Type(text);
    }
  }
  // Waits until what the name box holds satisfies `done`, as a person looks before pressing, and
  // gives what it held last: the box's text is read through the selection it makes when all of
  // it is selected, then let go. A paste lands once the clipboard's owner has sent it all, which
  // may be after keys typed later.
  template <typename Done>
  std::string AwaitTextThat(Done done) const {
    std::string held;
    testing_support::WaitUntil(
        [&] {
          Key("ctrl+a");
          try {
            held = Output({"xclip", "-o", "-selection", "primary"});
          } catch (const std::exception&) {  // nothing selected yet
            held.clear();
          }
          Key("End");
          return done(held);
        },
        {.every = std::chrono::milliseconds(100)});
    return held;
  }
  std::string AwaitText(const std::string& text) const {
    return AwaitTextThat([&](const std::string& held) { return held == text; });
  }
  void Close() const { testing_support::CloseWindow(std::stoul(window_)); }

 private:
  ChildProcess process_;
  std::string window_;
};

// The clipboard, holding `text` as xclip serves it until this goes. xclip owns the clipboard
// only once it answers with the text: a paste before that finds no owner and pastes nothing.
class Clipboard {
 public:
  explicit Clipboard(const std::string& text)
      : xclip_("/usr/bin/xclip", {"xclip", "-quiet", "-selection", "clipboard",
                                  folder_.Write("clipboard.txt", text)}) {
    const auto served = [&] {
      try {
        return Output({"xclip", "-o", "-selection", "clipboard"}) == text;
      } catch (const std::exception&) {  // no owner yet
        return false;
      }
    };
    if (!testing_support::WaitUntil(served, {.every = std::chrono::milliseconds(20)})) {
      throw std::runtime_error("xclip never served the clipboard's text");
    }
  }

 private:
  TempFolder folder_;
  ChildProcess xclip_;
};

TEST(LinuxWindowTest, IsANormalWindowCaptionedRuvexOfClassQRuvexAtItsDesignedPlace) {
  RuvexWindow ruvex;
  const std::string properties = ruvex.Properties();
  EXPECT_NE(properties.find("WM_NAME(STRING) = \"Ruvex\""), std::string::npos) << properties;
  EXPECT_NE(properties.find(", \"Q.Ruvex\"\n"), std::string::npos) << properties;
  EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << properties;
  const std::string geometry = ruvex.Geometry();
  for (const std::string line : {"Absolute upper-left X:  217\n", "Absolute upper-left Y:  154\n",
                                 "Width: 138\n", "Height: 62\n"}) {
    EXPECT_NE(geometry.find(line), std::string::npos) << line << geometry;
  }
}

TEST(LinuxWindowTest, PressingKillEndsEveryMatchAndNoOtherAndKeepsTheName) {
  const std::string suffix = UniqueSuffix();
  const std::string name = "\xC3\x84rger-" + suffix + ".bin";  // Ärger
  testing_support::SleeperCopies sleepers;
  ChildProcess& first = sleepers.Start(name);
  ChildProcess& second = sleepers.Start(name);
  ChildProcess& other = sleepers.Start("other-" + suffix + ".bin");
  RuvexWindow ruvex;

  // äRGER, as a person with no ä on their keyboard puts it in: the ä pasted, the rest typed.
  {
    const Clipboard clipboard{"\xC3\xA4"};
    ruvex.Key("ctrl+v");
    ASSERT_EQ(ruvex.AwaitText("\xC3\xA4"), "\xC3\xA4");
  }
  ruvex.Type("RGER-" + suffix + ".BIN");
  const std::string typed = "\xC3\xA4RGER-" + suffix + ".BIN";
  ASSERT_EQ(ruvex.AwaitText(typed), typed);
  ruvex.ClickKill();
  EXPECT_TRUE(first.WasKilled());
  EXPECT_TRUE(second.WasKilled());
  EXPECT_TRUE(other.IsRunning());

  // The name is still in the box: a second press ends a second batch.
  ChildProcess& later = sleepers.Start(name);
  ruvex.ClickKill();
  EXPECT_TRUE(later.WasKilled());
  EXPECT_TRUE(other.IsRunning());
}

// A sleeper under a name no other program has, then the window, for the name to be typed into.
class LinuxWindowTargetTest : public testing::Test {
 protected:
  // Input is handled in order: once a press has ended a canary, every key and click before it
  // has been handled too, so whatever they would have ended has ended by then.
  void WaitUntilHandled() {
    const std::string canary = "canary-" + UniqueSuffix() + ".bin";
    ChildProcess& process = sleepers_.Start(canary);
    ruvex_.Replace(canary);
    ruvex_.ClickKill();
    ASSERT_TRUE(process.WasKilled());
  }

  const std::string name_ = "target-" + UniqueSuffix() + ".bin";
  testing_support::SleeperCopies sleepers_;
  ChildProcess& target_ = sleepers_.Start(name_);
  RuvexWindow ruvex_;
};

TEST_F(LinuxWindowTargetTest, EnterAndEscapeEndNothingWhileTabThenSpaceOrEnterPressesKill) {
  ruvex_.Type(name_);
  ruvex_.Key("Return");
  ruvex_.Key("KP_Enter");
  ruvex_.Key("Escape");
  WaitUntilHandled();
  EXPECT_TRUE(target_.IsRunning());

  ruvex_.Replace(name_);
  ruvex_.Key("Tab");
  ruvex_.Key("space");
  EXPECT_TRUE(target_.WasKilled());

  // Shift+Tab goes back to the box, and Tab forward wraps around to the button again.
  ChildProcess& again = sleepers_.Start(name_);
  ruvex_.Key("shift+Tab");
  ruvex_.Key("Tab");
  ruvex_.Key("Tab");
  ruvex_.Key("Tab");
  ruvex_.Key("space");
  EXPECT_TRUE(again.WasKilled());

  // Enter presses the button too while it has the focus.
  ChildProcess& third = sleepers_.Start(name_);
  ruvex_.Key("Return");
  EXPECT_TRUE(third.WasKilled());
}

TEST_F(LinuxWindowTargetTest, APastedNameKeepsItsFirstLineOnly) {
  // As copied from a terminal: with the line break after it, and more below.
  const Clipboard clipboard{name_ + "\nsecond line\n"};

  ruvex_.Replace("", true);
  ASSERT_EQ(ruvex_.AwaitText(name_), name_);
  ruvex_.ClickKill();
  EXPECT_TRUE(target_.WasKilled());
}

TEST_F(LinuxWindowTargetTest, BadNamesEndNothingAndLeaveTheWindowWorking) {
  const std::string badNames[] = {
      "", "*", "?", "target-*.bin", "/tmp/" + name_, " " + name_, name_ + " ", name_.substr(0, 15)};
  for (const auto& badName : badNames) {
    ruvex_.Replace(badName);
    ruvex_.ClickKill();
  }
  // A mebibyte pasted from the clipboard, in the box before the press: as much of it as GTK keeps
  // in a box.
  const std::string mebibyte(1 << 20, 'a');
  const Clipboard clipboard{mebibyte};
  ruvex_.Replace("", true);
  const std::string held = ruvex_.AwaitTextThat(
      [&](const std::string& text) { return !text.empty() && mebibyte.starts_with(text); });
  ASSERT_FALSE(held.empty()) << "the paste never landed";
  ruvex_.ClickKill();

  // The window still answers, and none of those presses ended the target.
  WaitUntilHandled();
  EXPECT_TRUE(target_.IsRunning());
  EXPECT_TRUE(ruvex_.process().IsRunning());
}

TEST(LinuxWindowTest, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
  RuvexWindow ruvex;
  ruvex.Close();
  EXPECT_TRUE(ruvex.process().ExitedWith(0));
}

TEST(LinuxWindowTest, WithNoDisplayTheProgramSaysSoAndEndsWithExitCodeOne) {
  ChildProcess ruvex("sh",
                     {"sh", "-c", "env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" 2>&1", ProgramPath()},
                     {.output = testing_support::Stream::kPipe, .awaitShown = false});
  EXPECT_EQ(ruvex.ReadToEnd(),
            "ruvex: cannot open the display; is DISPLAY or WAYLAND_DISPLAY set?\n");
  EXPECT_TRUE(ruvex.ExitedWith(1));
}

}  // namespace
}  // namespace ruvex
