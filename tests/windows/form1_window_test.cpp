// The main window built in this process, where its fonts and its controls' version can be asked
// for: Wine does not answer WM_GETFONT, nor pass pointers, from another process. This program
// carries the program's manifest, so it gets the controls the program gets.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "application.h"
#include "form1.h"
#include "native.h"

namespace {

using vcl::NativeAccess;

TEST(Form1WindowTest, ComesFromItsDescriptionWithTahoma8AndVisualStylesForEveryControl) {
  vcl::TApplication application;
  application.Initialize();
  application.SetTitle(u"Q.Ruvex");
  application.CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(application.MainForm(), Form1);
  ASSERT_NE(Form1->Edit1, nullptr);
  ASSERT_NE(Form1->Button1, nullptr);
  ASSERT_NE(Form1->XPManifest1, nullptr);
  EXPECT_EQ(Form1->Button1->Caption(), u"KILL!");
  EXPECT_EQ(Form1->Edit1->Text(), u"");

  for (const vcl::TControl* control :
       {static_cast<vcl::TControl*>(Form1->Edit1), static_cast<vcl::TControl*>(Form1->Button1)}) {
    const HWND window = NativeAccess::Window(*control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    ASSERT_EQ(GetObjectW(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont))
        << control->Name();
    EXPECT_EQ(std::wstring(logFont.lfFaceName), L"Tahoma") << control->Name();
    EXPECT_EQ(logFont.lfHeight, -11) << control->Name();
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL) << control->Name();
    EXPECT_FALSE(logFont.lfItalic || logFont.lfUnderline || logFont.lfStrikeOut);
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET) << control->Name();
  }

  // Only version 6 of the common controls tells a button's ideal size.
  SIZE ideal{};
  EXPECT_TRUE(SendMessageW(NativeAccess::Window(*Form1->Button1), BCM_GETIDEALSIZE, 0,
                           reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_GT(ideal.cx, 0);
}

}  // namespace
