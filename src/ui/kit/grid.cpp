#include "ui/kit/grid.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/shared_widgets.h"

namespace qv {
namespace {

// A fitted column is as wide as the widest content it has seen: widen what this cell holds.
void widen_cell(float start_x, float min_width) {
  if (min_width <= 0) return;
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, start_x + min_width);
}

// The list grid whose text cells give way, while it is drawn (see begin_fitted_texts).
struct FittedTexts {
  ImGuiID grid = 0;
  int columns = 0;
  float cap = kCellTextMaxWidth;
  bool fits = false;  // the grid fits its room at `cap`: it takes the room and no more
};
FittedTexts* g_fitted = nullptr;

// Per column, kept in the window's storage from one frame to the next: the widest whole text
// its cuttable cells held (kNatural), the widest of those short enough never to be cut
// (kShort) and the least the column needs whatever the cap (kFloor: its head and minimum
// width).
enum FitValue : int { kNatural = 0, kFloor = 1, kShort = 2 };

ImGuiID fit_key(ImGuiID grid, int column, FitValue which) {
  const int data[3] = {static_cast<int>(grid), column, static_cast<int>(which)};
  return ImHashData(data, sizeof data);
}

// Raises the running frame's record of the current column of the fitted grid to `width`.
void note_fit(FitValue which, float width) {
  const ImGuiTable* table = ImGui::GetCurrentTable();
  if (!g_fitted || !table || table->ID != g_fitted->grid) return;
  const int column = ImGui::TableGetColumnIndex();
  if (column < 0 || column >= g_fitted->columns) return;
  float* v = ImGui::GetStateStorage()->GetFloatRef(fit_key(g_fitted->grid, column, which), 0.0f);
  *v = std::max(*v, width);
}

}  // namespace

void begin_fitted_texts(const char* grid_id, int columns, float cell_spacing) {
  IM_ASSERT(g_fitted == nullptr && "fitted texts do not nest");
  static FittedTexts fitted;
  fitted = FittedTexts{ImGui::GetID(grid_id), columns, kCellTextMaxWidth};
  g_fitted = &fitted;
  ImGuiStorage* store = ImGui::GetStateStorage();
  const ImGuiTable* last = ImGui::TableFindByID(fitted.grid);
  const float room = ImGui::GetContentRegionAvail().x;
  if (last && last->ColumnsCount == columns) {
    // The grid's width at cap c, from what its columns held last frame: a text column as wide
    // as its widest whole text cut to c (or its floor), any other as its content was. ImGui's
    // own total is no guide here: a column scrolled out of view keeps its old width.
    std::vector<float> natural(static_cast<std::size_t>(columns)), floor(natural.size()), had(natural.size());
    for (int i = 0; i < columns; ++i) {
      const auto n = static_cast<std::size_t>(i);
      natural[n] = store->GetFloat(fit_key(fitted.grid, i, kNatural), 0.0f);
      floor[n] = std::max(store->GetFloat(fit_key(fitted.grid, i, kFloor), 0.0f),
                          store->GetFloat(fit_key(fitted.grid, i, kShort), 0.0f));
      had[n] = last->Columns[i].WidthAuto;
    }
    const float padding = cell_spacing * static_cast<float>(columns) + 2.0f;
    auto width_at = [&](float cap) {
      float w = padding;
      for (std::size_t i = 0; i < natural.size(); ++i) {
        w += natural[i] > 0 ? std::max(floor[i], std::min(natural[i], cap)) : had[i];
      }
      return w;
    };
    // The widest cap that fits the room, never below kCellTextMinWidth.
    float lo = kCellTextMinWidth, hi = kCellTextMaxWidth;
    if (width_at(hi) > room) {
      for (int step = 0; step < 12; ++step) {
        const float mid = (lo + hi) * 0.5f;
        if (width_at(mid) <= room) lo = mid;
        else hi = mid;
      }
      fitted.cap = std::floor(lo);
    }
    fitted.fits = width_at(fitted.cap) <= room;
  }
  for (int i = 0; i < columns; ++i) {
    for (const FitValue v : {kNatural, kFloor, kShort}) store->SetFloat(fit_key(fitted.grid, i, v), 0.0f);
  }
}

void end_fitted_texts() {
  IM_ASSERT(g_fitted != nullptr && "end_fitted_texts without its begin");
  g_fitted = nullptr;
}

bool begin_grid(const char* id, int columns, const GridLook& look) {
  const bool own_padding = look.spacing.x >= 0;
  if (own_padding) ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.spacing.x * 0.5f, look.spacing.y * 0.5f));
  ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
  if (look.striped) flags |= ImGuiTableFlags_RowBg;
  // A table is never wider than the room it is given and squeezes its fitted columns into it;
  // given the width its columns asked for last frame it keeps them, and the scroll area
  // around it scrolls instead.
  float outer_width = 0;
  const ImGuiID table_id = ImGui::GetID(id);
  const bool fitted = g_fitted && g_fitted->grid == table_id && g_fitted->fits;
  if (ImGuiTable* last = ImGui::TableFindByID(table_id)) {
    // ImGui measures only the columns in view and keeps the old width of one scrolled out of
    // it; measured all, a column shows its new widest text when it comes into view.
    ImGui::TableSetColumnWidthAutoAll(last);
    if (!fitted && last->ColumnsAutoFitWidth > ImGui::GetContentRegionAvail().x) {
      outer_width = last->ColumnsAutoFitWidth;
    }
  }
  const bool drawn = ImGui::BeginTable(id, columns, flags, ImVec2(outer_width, 0));
  if (own_padding) ImGui::PopStyleVar();
  return drawn;
}

void end_grid() { ImGui::EndTable(); }

void next_row(float min_height) {
  const float pad = ImGui::GetCurrentTable() ? ImGui::GetCurrentTable()->CellPaddingY * 2 : 0;
  ImGui::TableNextRow(ImGuiTableRowFlags_None, min_height > 0 ? min_height + pad : 0);
}

void next_cell(float min_width) {
  ImGui::TableNextColumn();
  widen_cell(ImGui::GetCursorScreenPos().x, min_width);
}

void head_cell(Ui& ui, std::string_view text, float min_width) {
  next_cell(min_width);
  grid_header_cell(ui, text);
  note_fit(kFloor, std::max(min_width, ImGui::GetItemRectSize().x));
}

void head_row(Ui& ui, std::initializer_list<std::string_view> heads, float min_width) {
  next_row();
  for (std::string_view head : heads) head_cell(ui, head, min_width);
}

void text_cell(Ui& ui, std::string_view text_view, float min_width, float max_width) {
  text_cell(ui, styled(std::string(text_view)), min_width, max_width);
}

void text_cell(Ui& ui, const StyledText& t, float min_width, float max_width) {
  next_cell(min_width);
  ImGui::AlignTextToFramePadding();
  if (max_width > 0 && !t.wrap && g_fitted) {
    const float whole = text_size(ui, t).x;
    note_fit(kFloor, min_width);
    note_fit(kNatural, whole);
    // A date, number, amount or status is short: it keeps its whole text, and the long
    // texts (names, descriptions) give up their room instead.
    if (whole <= kCellTextUncutWidth) note_fit(kShort, whole);
    else max_width = std::min(max_width, g_fitted->cap);
  }
  if (max_width <= 0) {
    label(ui, t);
    return;
  }
  fitted_label(ui, t, max_width);
}

std::string fitted_text(const Ui& ui, const StyledText& t, float max_width) {
  if (text_size(ui, t).x <= max_width) return t.text;
  static constexpr std::string_view kEllipsis = "…";
  // The character boundaries: a byte that is not a UTF-8 continuation byte starts one.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    if ((static_cast<unsigned char>(t.text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  StyledText probe = t;
  auto fits = [&](std::size_t n) {
    probe.text.assign(t.text, 0, cuts[n]);
    probe.text += kEllipsis;
    return text_size(ui, probe).x <= max_width;
  };
  // The widths grow with the length: the longest start that fits, by halving.
  std::size_t lo = 0, hi = cuts.size();
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid;
  }
  return t.text.substr(0, cuts.empty() ? 0 : cuts[lo]) + std::string(kEllipsis);
}

void pill_cell(Ui& ui, std::string_view text_view, const PillColors& colors, float row_height, float min_width) {
  next_cell(min_width);
  const ImFont* font = ui.font(11.0f, true);
  const float pill_height = (font ? font->FontSize : ImGui::GetFontSize()) + 6.0f;
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (row_height - pill_height) * 0.5f));
  pill(ui, text_view, colors);
}

bool number_field(Ui& ui, std::string_view id, double& value, const NumberSpec& drag) {
  bool typed = false;
  return number_field(ui, id, value, drag, typed);
}

bool number_field(Ui& ui, std::string_view id, double& value, const NumberSpec& drag, bool& typed) {
  place_next(ui, ImVec2(drag.width, ImGui::GetFrameHeight()));
  ImGui::SetNextItemWidth(drag.width);
  // A plain click turns the drag into a text field, so a figure can also be typed.
  ImGuiIO& io = ImGui::GetIO();
  const bool click_to_type = io.ConfigDragClickToInputText;
  io.ConfigDragClickToInputText = true;
  const std::string hidden = "##" + std::string(id);
  // The text field consumes the typed characters, so they are looked at before it runs.
  if (ImGui::GetActiveID() == ImGui::GetID(hidden.c_str()) &&
      (!io.InputQueueCharacters.empty() || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace)) ||
       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))))
    typed = true;
  const bool changed = ImGui::DragScalar(hidden.c_str(), ImGuiDataType_Double, &value, drag.speed, &drag.min,
                                         &drag.max, drag.format, ImGuiSliderFlags_AlwaysClamp);
  io.ConfigDragClickToInputText = click_to_type;
  const std::string shown = format_value(drag.format, value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  r.drag_speed = drag.speed;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool money_field(Ui& ui, std::string_view id, double& value, float speed, float width, double max) {
  return number_field(ui, id, value, {.min = 0, .max = max, .speed = speed, .format = "₹ %.2f", .width = width});
}

std::string format_value(const char* fmt, double value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

}  // namespace qv
