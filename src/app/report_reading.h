#pragma once
// The App's reader of reports (db/report_reader.h): opened once the book is open, told how the
// App counts the book's changes, and opened again after a restore stopped it.
#include <functional>

namespace qv {

struct App;

// Opens the reader on the book's file, read-only. When it cannot be opened the report screens
// read on the App's own connection, inside the frame, as a screen drawn alone does.
void open_report_reader(App& app, std::function<void()> wake);

// First in every frame: the reader counts changes by this App (whose address is settled once
// the frame loop owns it), and a reader a restore stopped is opened again on the book now open.
// Reads asked before that stop were dropped, or are dropped when they come.
void keep_report_reader(App& app);

}  // namespace qv
