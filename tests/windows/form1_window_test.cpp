// The main window built in this process, where its fonts can be asked for: Wine does not answer
// WM_GETFONT from another process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "application.h"
#include "form1.h"
#include "native.h"

namespace {

using vcl::Application;
using vcl::NativeAccess;

TEST(Form1WindowTest, ComesFromItsDescriptionWithTahoma8ForEveryControl) {
  Application->Initialize();
  Application->SetTitle(u"Q.Ruvex");
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(Application->MainForm(), Form1);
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
}

}  // namespace
