// The main window built in this process on GTK, where the size each control really got and the
// focus can be asked for.
#include <gtest/gtest.h>

#include <string>

#include "application.h"
#include "form1.h"
#include "native.h"
#include "wait_until.h"

namespace {

using vcl::NativeAccess;

// Lets GTK map the window and lay it out; tells whether it has.
bool SettleUntilAllocated(GtkWidget* widget, int width) {
  return ruvex::testing_support::WaitUntil([&] {
    while (gtk_events_pending())
      gtk_main_iteration();
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    return gtk_widget_get_mapped(widget) && allocation.width == width;
  });
}

struct Placement {
  const char* name;
  int left, top, width, height;
};

TEST(GtkForm1Test, EveryControlGetsItsDesignedPlaceAndSizeAndTheNameBoxTheFocus) {
  vcl::TApplication application;
  application.Initialize();
  application.SetTitle(u"Q.Ruvex");
  application.CreateForm(Form1);
  Form1->Show();
  ASSERT_TRUE(SettleUntilAllocated(NativeAccess::Widget(*Form1->Edit1), 121))
      << "GTK never mapped the name box and gave it its width";

  for (const Placement& expected :
       {Placement{"Edit1", 8, 8, 121, 21}, Placement{"Button1", 32, 32, 75, 25}}) {
    const auto* control = dynamic_cast<vcl::TControl*>(Form1->FindComponent(expected.name));
    ASSERT_NE(control, nullptr) << expected.name;
    GtkAllocation allocation{};
    gtk_widget_get_allocation(NativeAccess::Widget(*control), &allocation);
    EXPECT_EQ(allocation.x, expected.left) << expected.name;
    EXPECT_EQ(allocation.y, expected.top) << expected.name;
    EXPECT_EQ(allocation.width, expected.width) << expected.name;
    EXPECT_EQ(allocation.height, expected.height) << expected.name;
  }
  EXPECT_EQ(Form1->Edit1->Text(), u"");
  EXPECT_TRUE(Form1->Edit1->Focused());

  // A screen reader names the name box, which no label on the screen does.
  AtkObject* const accessible = gtk_widget_get_accessible(NativeAccess::Widget(*Form1->Edit1));
  EXPECT_STREQ(atk_object_get_name(accessible), "Executable name");
  EXPECT_STREQ(atk_object_get_description(accessible),
               "The file name of the program to end, such as notepad.exe");

  PangoFontDescription* font = nullptr;
  GtkStyleContext* const style = gtk_widget_get_style_context(NativeAccess::Widget(*Form1->Edit1));
  gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &font, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(std::string(pango_font_description_get_family(font)), "Tahoma");
  EXPECT_EQ(pango_font_description_get_size(font), 8 * PANGO_SCALE);
  pango_font_description_free(font);
}

}  // namespace
