// The main window at the font resolutions that desktops set when their users scale text: served
// as Xft/DPI by an XSETTINGS manager (xsettingsd), or raised by GDK_DPI_SCALE. Each case runs the
// layout probe on a display of its own and checks what GTK made of the form: scaled from 96 ppi
// with its proportions, no control over another, no text clipped.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "child_process.h"
#include "own_display.h"
#include "own_folder.h"
#include "temp_folder.h"
#include "window_manager.h"

namespace ruvex {
namespace {

using testing_support::ChildProcess;

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool Holds(const Box& inner) const {
    return inner.x >= x && inner.y >= y && inner.right() <= right() && inner.bottom() <= bottom();
  }
};

struct Setting {
  const char* name;
  int xftDpi;            // served by xsettingsd; 0: no XSETTINGS manager at all
  const char* dpiScale;  // GDK_DPI_SCALE, or none
  const char* gdkScale;  // GDK_SCALE, which scales every pixel and leaves the resolution alone
  int expected;          // the resolution the form is laid out for
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

// What the probe wrote: a line per name.
std::map<std::string, Box> ReadProbe(const std::string& said, int& resolution, int& scrolled) {
  std::map<std::string, Box> boxes;
  std::istringstream lines{said};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields{line};
    std::string name;
    fields >> name;
    if (name == "resolution") {
      fields >> resolution;
    } else if (name == "edit-scrolled") {
      fields >> scrolled;
    } else {
      Box& box = boxes[name];
      fields >> box.x >> box.y >> box.width >> box.height;
    }
  }
  return boxes;
}

// A design size at the screen's resolution, rounded as the form is.
int Scaled(int size, int resolution) { return (size * resolution + 48) / 96; }

void SetOrClear(const char* variable, const char* value) {
  if (value != nullptr) {
    ::setenv(variable, value, 1);
  } else {
    ::unsetenv(variable);
  }
}

class FontResolutionTest : public testing::TestWithParam<Setting> {};

TEST_P(FontResolutionTest, TheFormIsScaledToItWithNoControlOverAnotherAndNoTextClipped) {
  const Setting& setting = GetParam();
  const testing_support::TempFolder folder;
  const testing_support::OwnDisplay display;
  std::unique_ptr<ChildProcess> settings;
  if (setting.xftDpi != 0) {
    const std::string file =
        folder.Write("xsettingsd.conf", "Xft/DPI " + std::to_string(setting.xftDpi * 1024) + "\n");
    settings = std::make_unique<ChildProcess>("/usr/bin/xsettingsd",
                                              std::vector<std::string>{"xsettingsd", "-c", file});
    testing_support::Await(
        [&] { return testing_support::SelectionOwned("_XSETTINGS_S0") || !settings->IsRunning(); },
        [](bool settled) { return settled; });
    ASSERT_TRUE(testing_support::SelectionOwned("_XSETTINGS_S0"))
        << "xsettingsd " << (settings->IsRunning() ? "runs" : "has ended")
        << " but serves no settings";
  }
  SetOrClear("GDK_DPI_SCALE", setting.dpiScale);
  SetOrClear("GDK_SCALE", setting.gdkScale);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  const std::string said =
      testing_support::Output({testing_support::OwnFolder() / "ruvex_form_layout_probe"});

  int resolution = 0;
  int scrolled = -1;
  const auto boxes = ReadProbe(said, resolution, scrolled);
  ASSERT_EQ(resolution, setting.expected) << said;
  const Box form = boxes.at("form"), edit = boxes.at("edit"), button = boxes.at("button");
  // Places and sizes from the design at 96 ppi, the client area's too.
  EXPECT_EQ(form.width, Scaled(138, resolution)) << said;
  EXPECT_EQ(form.height, Scaled(62, resolution)) << said;
  for (const auto& [box, designed] :
       {std::pair{edit, Box{8, 8, 121, 21}}, std::pair{button, Box{32, 32, 75, 25}}}) {
    EXPECT_EQ(box.x, Scaled(designed.x, resolution)) << said;
    EXPECT_EQ(box.y, Scaled(designed.y, resolution)) << said;
    EXPECT_EQ(box.width, Scaled(designed.width, resolution)) << said;
    EXPECT_EQ(box.height, Scaled(designed.height, resolution)) << said;
  }
  // Inside the window, and the button below the name box.
  const Box client{0, 0, form.width, form.height};
  EXPECT_TRUE(client.Holds(edit) && client.Holds(button)) << said;
  EXPECT_LE(edit.bottom(), button.y) << said;
  // The text grows with the resolution, as the form's text height of 13 pixels at 96 ppi does.
  const Box editText = boxes.at("edit-text"), buttonText = boxes.at("button-text");
  EXPECT_NEAR(editText.height, Scaled(13, resolution), 2 + resolution / 48) << said;
  // The whole name is shown from its first letter, in a text area as high as it.
  const Box area = boxes.at("edit-area");
  EXPECT_EQ(scrolled, 0) << said;
  EXPECT_LE(editText.width, area.width) << said;
  EXPECT_LE(editText.height, area.height) << said;
  // The caption fits its label, and the label the button.
  const Box label = boxes.at("button-label");
  EXPECT_TRUE(button.Holds(label)) << said;
  EXPECT_LE(buttonText.width, label.width) << said;
  EXPECT_LE(buttonText.height, label.height) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FontResolutionTest,
    testing::Values(Setting{"NoSettings", 0, nullptr, nullptr, 96},
                    Setting{"XftDpi96", 96, nullptr, nullptr, 96},
                    Setting{"XftDpi120", 120, nullptr, nullptr, 120},
                    Setting{"XftDpi144", 144, nullptr, nullptr, 144},
                    Setting{"XftDpi192", 192, nullptr, nullptr, 192},
                    Setting{"GdkDpiScale1_25", 0, "1.25", nullptr, 120},
                    Setting{"GdkDpiScale1_5", 0, "1.5", nullptr, 144},
                    Setting{"GdkDpiScale2", 0, "2", nullptr, 192},
                    Setting{"XftDpi120TimesGdkDpiScale1_6", 120, "1.6", nullptr, 192},
                    Setting{"GdkScale2", 0, nullptr, "2", 96}),
    [](const testing::TestParamInfo<Setting>& tried) { return std::string(tried.param.name); });

}  // namespace
}  // namespace ruvex
