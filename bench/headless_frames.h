#pragma once
// A Dear ImGui context of the program's window size with the embedded fonts, no window and no
// renderer: what the screen benchmarks draw their frames in.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "ui/kit/fonts.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/ui.h"

namespace qv::bench {

class HeadlessFrames {
 public:
  HeadlessFrames() {
    ctx_ = ImGui::CreateContext(&atlas_);
    ImGui::SetCurrentContext(ctx_);
    fonts_ = load_fonts(atlas_);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas_.GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = fonts_.body();
    ImGui::StyleColorsDark();
  }
  ~HeadlessFrames() { ImGui::DestroyContext(ctx_); }
  HeadlessFrames(const HeadlessFrames&) = delete;
  HeadlessFrames& operator=(const HeadlessFrames&) = delete;

  // One frame with the body inside a full-display window, as the central panel holds it; the
  // repaint the frame asked for (0: draw again at once).
  template <class Body>
  std::optional<double> frame(Body&& body) {
    Ui ui = frame_ui();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    body(ui);
    ImGui::End();
    ImGui::Render();
    return ui.repaint_after;
  }

  // One frame of the body with no window around it (the whole program, which lays out its own
  // panels), in this context even when another one was made current since.
  template <class Body>
  void bare_frame(Body&& body) {
    make_current();
    Ui ui = frame_ui();
    ImGui::NewFrame();
    body(ui);
    ImGui::Render();
  }
  void make_current() { ImGui::SetCurrentContext(ctx_); }

  // The frames a benchmark times: first a few untimed, so grids fit their columns, then one
  // frame per iteration.
  template <class Body>
  void measure(benchmark::State& state, Body&& body) {
    for (int i = 0; i < 5; ++i) frame(body);
    for (auto _ : state) frame(body);
  }

 private:
  Ui frame_ui() {
    Ui ui;
    ui.fonts = &fonts_;
    ui.now = mono_now();
    ui.list_work_until = std::chrono::steady_clock::now() + kListWorkPerFrame;  // as the frame loop sets it
    return ui;
  }

  ImFontAtlas atlas_;
  Fonts fonts_;
  ImGuiContext* ctx_ = nullptr;
};

}  // namespace qv::bench
