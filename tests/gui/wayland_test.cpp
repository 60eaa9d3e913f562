// The program's window in a Wayland session with no X display at all, and so no XWayland: a real
// compositor (weston, headless) of the test's own. Weston's headless backend has no input
// devices, so the press comes from inside this process, as a click handler would see it.
#include <gdk/gdkwayland.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "application.h"
#include "child_process.h"
#include "form1.h"
#include "native.h"
#include "own_folder.h"
#include "qemu_user.h"
#include "subreaper.h"
#include "temp_folder.h"
#include "unique_suffix.h"
#include "wait_until.h"

namespace {

using ruvex::testing_support::ChildProcess;
using ruvex::testing_support::TempFolder;
using vcl::NativeAccess;

// Whether a client that connects is told of xdg_wm_base, the shell's global that windows need.
bool OffersShell() {
  wl_display* const display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool offered = false;
  static const wl_registry_listener listener{
      .global =
          [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::string_view(interface) == "xdg_wm_base") *static_cast<bool*>(data) = true;
          },
      .global_remove = [](void*, wl_registry*, uint32_t) {}};
  wl_registry* const registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

// A headless weston whose socket lies in a runtime folder of the test's own.
class OwnCompositor {
 public:
  OwnCompositor()
      : weston_("/usr/bin/weston", {"weston", "--backend=headless-backend.so",
                                    "--socket=ruvex-test", "--idle-time=0"}) {}
  OwnCompositor(const OwnCompositor&) = delete;
  OwnCompositor& operator=(const OwnCompositor&) = delete;
  // Weston's helpers (its shell, its keyboard) would outlive it for seconds: they end first,
  // pinned while weston, their parent, is alive and has not reaped them, so their ids are theirs.
  ~OwnCompositor() {
    const std::string pid = std::to_string(weston_.id());
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    for (pid_t child = 0; children >> child;) {
      const int helper = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
      if (helper >= 0) {
        ::syscall(SYS_pidfd_send_signal, helper, SIGKILL, nullptr, 0);
        ::close(helper);
      }
    }
  }
  static void ComeInto(const TempFolder& runtime) {
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ::unsetenv("DISPLAY");
  }
  // Ready once a client can connect and open windows: its socket there is not enough, since
  // weston makes it before it listens and loads its shell.
  bool Ready() const {
    ::setenv("WAYLAND_DISPLAY", "ruvex-test", 1);
    return ruvex::testing_support::WaitUntil([&] { return !Running() || OffersShell(); }) &&
           Running();
  }
  bool Running() const { return weston_.IsRunning(); }

 private:
  ChildProcess weston_;
};

struct Press {
  std::string typed;
  ChildProcess* target;
  std::chrono::steady_clock::time_point deadline;  // for the window to be up
  bool ended = false;
  bool late = false;
};

// Once the window is up: the name typed, KILL! pressed, the window closed with its close box.
// Should it not come up by the deadline, the window is closed all the same, and the test fails.
gboolean PressKillAndClose(gpointer data) {
  auto& press = *static_cast<Press*>(data);
  GtkWidget* const window = NativeAccess::Widget(*Form1);
  if (!gtk_widget_get_mapped(window)) {
    if (std::chrono::steady_clock::now() < press.deadline) return G_SOURCE_CONTINUE;
    press.late = true;
    gtk_window_close(GTK_WINDOW(window));
    return G_SOURCE_REMOVE;
  }
  gtk_entry_set_text(GTK_ENTRY(NativeAccess::Widget(*Form1->Edit1)), press.typed.c_str());
  gtk_button_clicked(GTK_BUTTON(NativeAccess::Widget(*Form1->Button1)));
  press.ended = press.target->WasKilled();
  gtk_window_close(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

TEST(WaylandTest, WithNoXDisplayTheWindowShowsAPressEndsAMatchAndClosingEndsTheLoop) {
  // Weston's helpers, once it has gone, are the test's to reap: none is left when it ends.
  // qemu-user refuses to make a subreaper (EINVAL): there they are init's to reap.
  std::optional<ruvex::testing_support::Subreaper> subreaper;
  if (!ruvex::testing_support::UnderQemuUser()) subreaper.emplace();
  const std::string name = "wayland-" + ruvex::testing_support::UniqueSuffix() + ".bin";
  const TempFolder sleepers;
  ChildProcess target(sleepers.Copy(ruvex::testing_support::SleeperProgram(), name));
  const TempFolder runtime;
  OwnCompositor::ComeInto(runtime);
  const OwnCompositor compositor;
  ASSERT_TRUE(compositor.Ready()) << (compositor.Running()
                                          ? "weston offered a client no xdg_wm_base"
                                          : "weston ended before a client could connect");

  vcl::TApplication application;
  application.Initialize();
  ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()));
  application.SetTitle(u"Q.Ruvex");
  application.CreateForm(Form1);
  Press press{name, &target,
              std::chrono::steady_clock::now() + ruvex::testing_support::kWaitDeadline};
  g_timeout_add(20, PressKillAndClose, &press);

  EXPECT_TRUE(application.Run());  // and so the program ends with exit code 0
  ASSERT_FALSE(press.late) << "the window was not up within "
                           << ruvex::testing_support::kWaitDeadline.count() << " s";
  EXPECT_TRUE(press.ended);
}

}  // namespace
