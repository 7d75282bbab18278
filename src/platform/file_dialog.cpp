#include "platform/file_dialog.h"

#include <cstdlib>

#include "platform/process.h"

namespace qv {

std::vector<std::string> zenity_file_args(const FileDialogRequest& request) {
  std::vector<std::string> args = {"--file-selection"};
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  for (const auto& f : request.filters) {
    // zenity reads "Name | *.a *.b"; each pattern is matched without regard to case by
    // offering both spellings.
    std::string filter_text = f.name + " |";
    for (const auto& ext : f.extensions) {
      std::string lower, upper;
      for (char c : ext) {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      }
      filter_text += " *." + lower;
      if (upper != lower) filter_text += " *." + upper;
    }
    args.push_back("--file-filter=" + filter_text);
  }
  return args;
}

Result<std::optional<std::filesystem::path>> open_file_dialog(const FileDialogRequest& request) {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return fail("Cannot show the file dialog: no display is available.");

  QV_TRY(run, run_process("zenity", zenity_file_args(request)));
  // The program is ending: whatever the person was choosing is not taken.
  if (run.end == ProcessEnd::EndRequested) return std::optional<std::filesystem::path>{};
  if (run.exit_status == 0) {
    std::string path = run.out;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return std::optional<std::filesystem::path>{};
    return std::optional<std::filesystem::path>{std::filesystem::path(path)};
  }
  // zenity also exits with 1 when it cannot reach the display; only a clean 1 is a cancel.
  if (run.exit_status == 1 && run.err.find("cannot open display") == std::string::npos) {
    return std::optional<std::filesystem::path>{};
  }
  std::string why = run.err;
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  if (why.empty()) why = "exit status " + std::to_string(run.exit_status);
  return fail("The file dialog failed: " + why);
}

}  // namespace qv
