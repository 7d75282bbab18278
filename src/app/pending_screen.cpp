/*
 * Placeholder screen: its state counts loads, one from start-up plus each refresh, and its page
 * shows the section's header and a notice.
 */
#include "app/pending_screen.h"

#include "ui/kit/page_header.h"
#include "ui/kit/widgets.h"

namespace qv {

PendingScreen make_pending_screen(Screen screen) { return PendingScreen{screen, 1}; }

void reload_pending_screen(PendingScreen& state) { ++state.loads; }

void show_pending_screen(PendingScreen& state, Ui& ui) {
  page_header(ui, screen_section(state.screen));
  weak_text(ui, "This screen is not available yet.");
}

}  // namespace qv
