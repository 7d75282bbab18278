#pragma once
// The state of a screen that is not built yet. Its page names the screen and says that it is
// not available. When a screen is built, its own state (src/ui/<screen>/) takes the place of
// its PendingScreen in App, App::make, reload_current_screen and central_panel.
#include "app/screen.h"
#include "ui/kit/ui.h"

namespace qv {

struct PendingScreen {
  Screen screen = Screen::Dashboard;
  // How often the shell has loaded this screen: once at start-up, then once per "↻ Refresh"
  // while it is shown.
  int loads = 0;
};

// The state as start-up builds it (its first load counted).
[[nodiscard]] PendingScreen make_pending_screen(Screen screen);
void reload_pending_screen(PendingScreen& state);
// The page: the screen's title and the line "This screen is not available yet.".
void show_pending_screen(PendingScreen& state, Ui& ui);

}  // namespace qv
