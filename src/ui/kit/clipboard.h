#pragma once
// The system clipboard as the program uses it: every copy the program makes goes through it, a
// text field's Ctrl+C and Ctrl+X included, and so does every paste. It can tell whether anything
// was copied since a moment it marked without reading what the clipboard holds. Reading the
// contents asks the program that owns them, which may never answer (a frozen or stopped
// program), and the frame must not wait on another program: a paste takes the program's own last
// copy while it still holds the clipboard, and otherwise asks the owner through a read that gives
// up at a deadline. A text too large for any field is not pasted at all.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

struct ImGuiIO;

namespace qv {

// The longest text a paste puts in, in bytes of UTF-8. Far more than any field holds, and a
// reader stops taking an owner's text once it passes this, so a paste never holds megabytes.
inline constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

// What a paste came to.
struct PasteAnswer {
  enum class Kind {
    Text,      // the text to paste
    Nothing,   // nobody holds the clipboard, or its owner has no text to give
    NoAnswer,  // the owner did not answer in whole before the deadline, or its answer broke off
    TooLarge,  // the text is longer than kPasteLimit: nothing is pasted
    // The clipboard could not be asked at all (the window system refused the reader's
    // connection): nothing is pasted, and the next paste tries again.
    Unreadable,
  };
  Kind kind = Kind::Nothing;
  std::string text;
};

class Clipboard {
 public:
  // Puts a text on the system clipboard.
  using Write = std::function<void(const std::string& text)>;
  // Who holds the clipboard now, as the window system itself answers it (no other program is
  // asked); std::nullopt where the platform has no such question.
  using Owner = std::function<std::optional<std::uint64_t>()>;
  // Asks the clipboard's owner for its text, giving up at a deadline of its own.
  using Read = std::function<PasteAnswer()>;

  // The clipboard at a moment: how many texts the program had put there, and who held it.
  struct Mark {
    std::uint64_t writes = 0;
    std::optional<std::uint64_t> owner;
  };

  Clipboard(Write write, Owner owner, Read read = {})
      : write_(std::move(write)), owner_(std::move(owner)), read_(std::move(read)) {}

  // Every copy counts, a copy of the same text too: the user may have copied it on purpose. Who
  // holds the clipboard right after it is noted, so a paste knows the copy is still there.
  void copy(const std::string& text);
  [[nodiscard]] Mark mark() const { return {writes_, owner_ ? owner_() : std::nullopt}; }
  // Whether nothing was copied since `before`, by this program or by another. Where the
  // platform cannot say who holds the clipboard, something may have been: false.
  [[nodiscard]] bool untouched_since(const Mark& before) const {
    const Mark now = mark();
    return now.writes == before.writes && before.owner && now.owner == before.owner;
  }

  // The text a paste puts in: the program's own last copy while the clipboard's owner is still
  // the one noted right after it (no other program is asked), else what the read answers; ""
  // when nothing is pasted, a text longer than kPasteLimit included. The text stays valid until
  // the next paste.
  [[nodiscard]] const std::string& paste();
  // How the pastes since the last call came out: the last one's kind, std::nullopt when there
  // was none.
  [[nodiscard]] std::optional<PasteAnswer::Kind> take_paste_outcome() { return std::exchange(outcome_, std::nullopt); }

 private:
  Write write_;
  Owner owner_;
  Read read_;
  std::uint64_t writes_ = 0;
  // The program's last copy and who held the clipboard right after it.
  struct Own {
    std::string text;
    std::optional<std::uint64_t> owner;
  };
  std::optional<Own> own_;
  std::string pasted_;
  std::optional<PasteAnswer::Kind> outcome_;
};

// Dear ImGui's copies (a field's Ctrl+C and Ctrl+X) and pastes (Ctrl+V) go through `clipboard`
// from now on, in place of whatever the window system's back end set; it must outlive the
// context's use of it.
void route_imgui_clipboard(ImGuiIO& io, Clipboard& clipboard);

}  // namespace qv
