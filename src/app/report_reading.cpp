#include "app/report_reading.h"

#include <memory>
#include <utility>

#include "app/app.h"
#include "db/database.h"

namespace qv {
namespace {

void count_changes_of(App& app) {
  app.report_reader->book_changes = [&app] { return app.book_changes(); };
}

}  // namespace

void open_report_reader(App& app, std::function<void()> wake) {
  app.report_reader = std::make_unique<ReportReader>(std::move(wake));
  count_changes_of(app);
  auto path = database_path();
  if (path) (void)app.report_reader->open(path->string());
}

void keep_report_reader(App& app) {
  if (!app.report_reader) return;
  // App::make hands its App out by value, so the count is bound again to where the App
  // stands now; binding it is only a pointer's copy.
  count_changes_of(app);
  if (app.report_reader->stopped()) (void)app.report_reader->open(app.report_reader->path());
}

}  // namespace qv
