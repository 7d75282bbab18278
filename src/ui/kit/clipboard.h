#pragma once
// The system clipboard as the program uses it: it puts texts there, and it can tell whether
// anything was copied since a moment it marked, without ever reading what the clipboard holds.
// Reading the contents asks the program that owns them, which may never answer (a frozen or
// stopped program), and the frame must not wait on another program.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qv {

class Clipboard {
 public:
  // Puts a text on the system clipboard.
  using Write = std::function<void(const std::string& text)>;
  // Who holds the clipboard now, as the window system itself answers it (no other program is
  // asked); std::nullopt where the platform has no such question.
  using Owner = std::function<std::optional<std::uint64_t>()>;

  // The clipboard at a moment: how many texts the program had put there, and who held it.
  struct Mark {
    std::uint64_t writes = 0;
    std::optional<std::uint64_t> owner;
  };

  Clipboard(Write write, Owner owner) : write_(std::move(write)), owner_(std::move(owner)) {}

  // Every copy counts, a copy of the same text too: the user may have copied it on purpose.
  void copy(const std::string& text) {
    ++writes_;
    if (write_) write_(text);
  }
  [[nodiscard]] Mark mark() const { return {writes_, owner_ ? owner_() : std::nullopt}; }
  // Whether nothing was copied since `before`, by this program or by another. Where the
  // platform cannot say who holds the clipboard, something may have been: false.
  [[nodiscard]] bool untouched_since(const Mark& before) const {
    const Mark now = mark();
    return now.writes == before.writes && before.owner && now.owner == before.owner;
  }

 private:
  Write write_;
  Owner owner_;
  std::uint64_t writes_ = 0;
};

}  // namespace qv
