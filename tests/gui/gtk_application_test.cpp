// The application on GTK, in this process: an event handler that throws is shown and goes no
// further than the signal handler, Run destroys the forms before it returns, and start-up
// tears down a main form whose creation fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application.h"
#include "form1.h"
#include "native.h"
#include "start_up.h"
#include "throwing_form.h"

namespace {

namespace support = ruvex::testing_support;
using vcl::NativeAccess;

// Closes the error dialogs that come up, as a user would, and keeps what each said.
class ErrorDialogCloser {
 public:
  ErrorDialogCloser() { source_ = g_timeout_add(50, &ErrorDialogCloser::Look, this); }
  ~ErrorDialogCloser() { g_source_remove(source_); }
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  static gboolean Look(gpointer self) {
    GList* const windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
      if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) {
        continue;
      }
      gchar* text = nullptr;
      g_object_get(item->data, "text", &text, nullptr);
      static_cast<ErrorDialogCloser*>(self)->seen_.emplace_back(text != nullptr ? text : "");
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CLOSE);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
  }

  guint source_ = 0;
  std::vector<std::string> seen_;
};

TEST(GtkApplicationTest, AnExceptionFromAClickHandlerIsShownAndTheProgramGoesOn) {
  vcl::TApplication application;
  application.Initialize();
  auto& form = support::MakeThrowingForm();
  const ErrorDialogCloser closer;
  GtkWidget* const button = NativeAccess::Widget(*form.Button1);
  gtk_button_clicked(GTK_BUTTON(button));  // the dialog's own loop runs until it is closed
  gtk_button_clicked(GTK_BUTTON(button));
  EXPECT_EQ(form.clicks, 2);
  EXPECT_EQ(closer.seen(),
            (std::vector<std::string>{support::kHandlerError, support::kHandlerError}));
}

TEST(GtkApplicationTest, RunDestroysTheFormsAndTheirWindowsBeforeItReturns) {
  vcl::TApplication application;
  application.Initialize();
  application.CreateForm(Form1);
  GtkWidget* const window = NativeAccess::Widget(*Form1);
  gpointer alive = window;
  g_object_add_weak_pointer(G_OBJECT(window), &alive);
  g_idle_add(
      [](gpointer closing) {
        gtk_widget_destroy(GTK_WIDGET(closing));  // as a window manager's close box ends in
        return G_SOURCE_REMOVE;
      },
      window);
  EXPECT_TRUE(application.Run());
  EXPECT_EQ(alive, nullptr) << "the form's window outlived Run";
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(application.MainForm(), nullptr);
}

// Whether the failed main window's window and its name box's widget went before its members.
struct WindowsGoneFirst {
  static inline gpointer edit = nullptr;
  static inline bool seen = false;
  static void Made(TForm1& form) {
    edit = NativeAccess::Widget(*form.Edit1);
    g_object_add_weak_pointer(G_OBJECT(edit), &edit);
  }
  static void Going(TForm1& form) {
    seen = NativeAccess::Widget(form) == nullptr && edit == nullptr;
  }
};

TEST(GtkApplicationTest, StartUpShowsAFailedMainFormAndDestroysItsWindowsBeforeItsMembers) {
  const ErrorDialogCloser closer;
  support::TFailingForm1<WindowsGoneFirst>* form = nullptr;
  EXPECT_EQ(vcl::RunApplication(u"Q.Ruvex", form), 1);
  EXPECT_EQ(closer.seen(), std::vector<std::string>{support::kCreateError});
  EXPECT_TRUE(WindowsGoneFirst::seen);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(vcl::Application, nullptr);
}

}  // namespace
