#include "app/runner.h"

#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

#include "app/end_signal.h"
#include "app/frame_settle.h"
#include "app/key_taps.h"
#include "app/press_place.h"
#include "app/shell.h"
#include "app/window_clipboard.h"
#include "app/window_size.h"
#include "app/x_errors.h"
#include "platform/file_dialog.h"
#include "platform/opener.h"
#include "ui/kit/fonts.h"
#include "ui/kit/frame_check.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv {
namespace {

// GLFW reports errors through a callback without a user pointer; the frame loop reads the
// last description when a call fails.
std::string& last_glfw_error() {
  static std::string text;
  return text;
}

void on_glfw_error(int, const char* description) { last_glfw_error() = description ? description : ""; }

std::string glfw_error_or(const char* fallback) {
  return last_glfw_error().empty() ? std::string(fallback) : last_glfw_error();
}

class GlfwSession {
 public:
  GlfwSession() : ok_(glfwInit() == GLFW_TRUE) {}
  ~GlfwSession() {
    if (ok_) glfwTerminate();
  }
  GlfwSession(const GlfwSession&) = delete;
  GlfwSession& operator=(const GlfwSession&) = delete;
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  bool ok_;
};

class Window {
 public:
  explicit Window(GLFWwindow* w) : w_(w) {}
  ~Window() {
    if (w_) glfwDestroyWindow(w_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  [[nodiscard]] GLFWwindow* get() const { return w_; }

 private:
  GLFWwindow* w_;
};

// Dear ImGui with its GLFW and OpenGL 3 back ends, torn down in reverse order.
class ImGuiSession {
 public:
  ImGuiSession() { ImGui::CreateContext(); }
  ~ImGuiSession() {
    if (gl_) ImGui_ImplOpenGL3_Shutdown();
    if (glfw_) ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
  }
  ImGuiSession(const ImGuiSession&) = delete;
  ImGuiSession& operator=(const ImGuiSession&) = delete;
  bool init(GLFWwindow* window) {
    glfw_ = ImGui_ImplGlfw_InitForOpenGL(window, true);
    gl_ = glfw_ && ImGui_ImplOpenGL3_Init("#version 130");
    return glfw_ && gl_;
  }

 private:
  bool glfw_ = false;
  bool gl_ = false;
};

Result<Texture> upload_texture(const unsigned char* rgba, int width, int height) {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    glDeleteTextures(1, &tex);
    return fail("OpenGL error " + std::to_string(err));
  }
  return Texture{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex)), width, height};
}

void release_texture(const Texture& t) {
  const GLuint tex = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id));
  glDeleteTextures(1, &tex);
}

// Wakes the loop from another thread (an opener's watch) while the window system is up; a
// late answer after it has gone has nobody to wake.
class LoopWaker {
 public:
  LoopWaker() = default;
  LoopWaker(const LoopWaker&) = delete;
  LoopWaker& operator=(const LoopWaker&) = delete;
  ~LoopWaker() {
    std::lock_guard lock(state_->mutex);
    state_->up = false;
  }
  [[nodiscard]] std::function<void()> wake() const {
    return [state = state_] {
      std::lock_guard lock(state->mutex);
      if (state->up) glfwPostEmptyEvent();
    };
  }

 private:
  struct State {
    std::mutex mutex;
    bool up = true;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Draws one frame; false, with nothing begun or swapped, once the window is gone: another
// program destroyed it, which the X error handler has noted by the time GLFW's read of the
// window's size returns (that read then gives whatever its stack held, and ImGui would stop the
// program at a size below zero).
bool draw_frame(GLFWwindow* window, const OwnWindow& own, App& app, Ui& ui, SettleAfterInput& settle) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  if (own.gone() || !(size.x > 0 && size.y > 0)) return false;
  apply_press_places(ImGui::GetIO());
  apply_key_taps(ImGui::GetIO());
  ImGui::NewFrame();
  settle.frame_begun(ImGui::GetIO());
  begin_kit_frame(ui);
  app.update(ui);
  end_kit_frame(ui);
  ImGui::Render();
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  if (own.gone() || w <= 0 || h <= 0) return false;
  glViewport(0, 0, w, h);
  const ImVec4 clear = to_vec4(central_panel_fill(app.dark_mode));
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glfwSwapBuffers(window);
  return true;
}

// The line the program leaves when its window was destroyed under it; the session's end names
// what it could not keep on the lines after.
constexpr const char* kWindowGoneLine = "The window was destroyed by another program; the session ends as at a logout.\n";

// Whether the loop must draw again without waiting for input: the book's upgrade runs on the
// index build's thread, and its progress line, and a list that waits for an order index, would
// otherwise stand still until the mouse moved. A tenth of a second apart is live enough, and
// leaves the build the processor.
bool work_off_the_frame(const App& app) { return app.upgrading(); }
constexpr double kUpgradeRedrawSeconds = 0.1;

// The window's close button asks the application first: a close that would lose unsaved
// edits is called off and the application's prompt decides.
bool close_asked(GLFWwindow* window, App& app) {
  if (!glfwWindowShouldClose(window)) return false;
  if (request_close(app)) return true;
  glfwSetWindowShouldClose(window, GLFW_FALSE);
  return false;
}

}  // namespace

Result<void> run_native(const std::string& app_name, const WindowOptions& options, const AppCreator& create) {
  glfwSetErrorCallback(on_glfw_error);
  // Outlives the display, whose close brings back the errors of a destroyed window's teardown:
  // they stay the watch's, unsaid.
  OwnWindow own_window;
  GlfwSession glfw;
  // Until the first frame nothing can be unsaved: an end signal while start-up was busy ends the
  // run as a close would (the handlers are held from main on).
  if (EndSignalWatch::raised()) return {};
  if (!glfw.ok()) return fail("Could not start the window system: " + glfw_error_or("no display"));
  // From here on no other program's failed request ends this one (app/x_errors.h). GLFW sets a
  // trap of its own around window and context creation, and a version that lets it go by
  // putting Xlib's default back would undo this: it stands again every frame, before the events
  // are read (no other program can make one of ours fail before the window serves a copy).
  stand_x_error_handler();
  // Gone before the window system: an opener that answers later wakes nothing.
  const LoopWaker waker;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, app_name.c_str());
  // Created hidden, so that it shows at once in the size that fits the monitor's work area
  // (a 1366 x 768 laptop would otherwise hide its bottom edge under the panel).
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  Window window(glfwCreateWindow(options.inner_width, options.inner_height, options.title.c_str(), nullptr, nullptr));
  if (EndSignalWatch::raised()) return {};
  if (!window.get()) return fail("Could not create the window: " + glfw_error_or("no OpenGL 3 context"));
  own_window.watch(window.get());
  WindowExtent work_area, frame;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    int x = 0, y = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &work_area.width, &work_area.height);
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  glfwGetWindowFrameSize(window.get(), &left, &top, &right, &bottom);
  frame = {left + right, top + bottom};
  const WindowExtent first = first_window_size({options.inner_width, options.inner_height},
                                               {options.min_width, options.min_height}, work_area, frame);
  glfwSetWindowSize(window.get(), first.width, first.height);
  glfwShowWindow(window.get());
  glfwSetWindowSizeLimits(window.get(), options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (!options.icon.pixels.empty()) {
    GLFWimage icon{options.icon.width, options.icon.height, const_cast<unsigned char*>(options.icon.pixels.data())};
    glfwSetWindowIcon(window.get(), 1, &icon);
  }
  glfwMakeContextCurrent(window.get());
  glfwSwapInterval(1);

  ImGuiSession imgui;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program keeps no configuration file
  io.LogFilename = nullptr;
  // A blinking caret would wake the loop twice a second while a field has focus.
  io.ConfigInputTextCursorBlink = false;
  const Fonts fonts = load_fonts(io);
  // Before the back end's own, which call ours first: where each click went down and came up,
  // and each key tapped between two frames.
  install_press_callbacks(window.get());
  install_key_taps(window.get());
  if (!imgui.init(window.get())) return fail("Could not start the OpenGL renderer");

  TextureStore textures(upload_texture, release_texture);
  // The session's clipboard outlives the screens, whose late answers check it. The text fields'
  // copies and pastes go through it too, in place of the back end's: a paste of another
  // program's copy then gives up at a deadline instead of waiting on that program for good.
  Clipboard clipboard = window_clipboard(window.get());
  route_imgui_clipboard(io, clipboard);
  // A finished report read wakes the loop, so its figures show at once.
  CreationContext context{textures, [] { glfwPostEmptyEvent(); }};
  std::unique_ptr<App> app = create(context);

  // After input, frames follow one another until two in a row draw the same and ImGui holds
  // no window back.
  SettleAfterInput settle;
  settle.on_input();
  bool again = true;
  // glfwGetTime() at which a widget wants the next frame; infinity while none does.
  constexpr double kNoDeadline = std::numeric_limits<double>::infinity();
  double deadline = kNoDeadline;
  EndSignalWatch end_signal([] { glfwPostEmptyEvent(); });
  // A window destroyed under the program ends the session as an end signal does: nobody can be
  // asked any more, and nobody could close a program without a window.
  bool window_lost = false;
  const auto window_gone = [&] { return window_lost || own_window.gone(); };
  while (!app->close_confirmed) {
    if (window_gone()) {
      std::fputs(kWindowGoneLine, stderr);
      close_on_signal(*app);
      break;
    }
    if (EndSignalWatch::raised()) {
      close_on_signal(*app);
      break;
    }
    if (close_asked(window.get(), *app)) break;
    // Before the events are read: the helper window's answers to other programs are made there.
    stand_x_error_handler();
    if (again) {
      glfwPollEvents();
    } else {
      if (deadline == kNoDeadline) {
        glfwWaitEvents();
      } else if (const double wait = deadline - glfwGetTime(); wait > 0) {
        glfwWaitEventsTimeout(wait);
      } else {
        glfwPollEvents();
      }
      settle.on_input();
    }
    // The wait's event reads may have brought the window's end (its errors come in with them).
    if (EndSignalWatch::raised() || window_gone()) continue;
    if (close_asked(window.get(), *app)) break;
    if (glfwGetTime() >= deadline) deadline = kNoDeadline;

    Ui ui;
    ui.dark = app->dark_mode;
    ui.fonts = &fonts;
    ui.now = mono_now();
    ui.list_work_until = std::chrono::steady_clock::now() + kListWorkPerFrame;  // from the frame's start
    GLFWwindow* w = window.get();
    ui.clipboard = &clipboard;
    // An opener's answer comes off the frame and wakes the loop to show it.
    ui.open = [wake = waker.wake()](const std::string& target) { return start_opener(target, wake); };
    ui.pick_file = open_file_dialog;
    ui.textures = &textures;
    if (!draw_frame(w, own_window, *app, ui, settle)) {
      window_lost = true;
      continue;
    }
    // Keys tapped between two frames are played one a frame, without waiting for new input.
    again = settle.frame_rendered(key_taps_pending());
    if (work_off_the_frame(*app)) deadline = std::min(deadline, glfwGetTime() + kUpgradeRedrawSeconds);

    if (ui.repaint_after) {
      if (*ui.repaint_after <= 0) {
        again = true;
      } else {
        const double at = glfwGetTime() + *ui.repaint_after;
        deadline = std::min(deadline, at);
      }
    }
  }
  // The screens and their textures go before the renderer that holds them.
  app.reset();
  return {};
}

}  // namespace qv
