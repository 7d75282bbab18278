/*
 * Builds the dashboard's monthly turnover chart as a list of ChartShape values and paints them
 * onto the window draw list on each frame it is visible. turnover_chart claims the rectangle.
 * turnover_chart_shapes derives the plot area from fixed margins and the scale from axis_top, then
 * lays out the grid, the bars and the labels. paint draws the shapes in list order and records
 * each text with the probe. compact_rupees writes every amount on the chart.
 */
#include "ui/dashboard/turnover_chart.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/widgets.h"

namespace qv {
namespace {

// The theme's weak background fill of non-interactive widgets, which this theme leaves at its
// defaults; the grid lines and texts use the palette's own border and text colours.
constexpr Color32 kChartFillDark = rgb(27, 27, 27);
constexpr Color32 kChartFillLight = rgb(248, 248, 248);

// Insets of the plot inside the chart rectangle: axis labels end 8 points left of the plot, and
// month labels sit 18 points below it. With the 280-point chart height, the plot is 280 - 24 - 42
// = 214 points tall.
constexpr float kAxisWidth = 62.0f;
constexpr float kRightMargin = 16.0f;
constexpr float kTopMargin = 24.0f;
constexpr float kBottomMargin = 42.0f;
constexpr float kAxisSize = 11.0f;
constexpr float kValueSize = 10.0f;
constexpr float kMonthSize = 12.0f;
constexpr float kMessageSize = 14.0f;

// The rupee sign, the value with one decimal, then the unit, so 3.0 with "Cr" gives "₹3.0Cr".
std::string one_decimal(double v, const char* unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "\u20B9%.1f%s", v, unit);
  return buf;
}

// The scale's top: the largest value, raised to at least 4 and then rounded up to whole
// quarters of a power of ten until the five grid labels read differently, so a small or empty
// book reads ₹0, ₹1, ₹2, ₹3, ₹4 rather than ₹0, ₹0, ₹0, ₹1, ₹1.
double axis_top(double largest) {
  // Raising the top to 4 gives an empty book (largest 0) a step of 1. Its labels then already
  // differ in whole rupees, and the first test returns.
  const double least = std::max(largest, 4.0);
  auto distinct = [](double top) {
    for (int i = 1; i <= 4; ++i) {
      if (compact_rupees(top * (i - 1) / 4.0) == compact_rupees(top * i / 4.0)) return false;
    }
    return true;
  };
  if (distinct(least)) return least;
  // Each unit rounds least up to a multiple of 4 * unit: a least of 4.5 becomes 8 with unit 1 and
  // 40 with unit 10. If no unit below 1e15 gives distinct labels, the unrounded least is used.
  for (double unit = 1; unit < 1e15; unit *= 10) {
    const double top = std::ceil(least / (4 * unit)) * 4 * unit;
    if (distinct(top)) return top;
  }
  return least;
}

// The height of a value's bar: the ratio in double precision, narrowed before it scales the
// plot height. A value that is not a finite number stands at the bottom line.
float bar_height(double value, double top, float plot_height) {
  // The scale top from axis_top is at least 4, so a non-finite ratio comes only from a NaN or
  // infinite value. A value of 500 on a top of 1000 in a 214-point plot stands 107 points tall.
  const double ratio = value / top;
  if (!std::isfinite(ratio)) return 0.0f;
  return static_cast<float>(ratio) * plot_height;
}

ChartShape text_shape(ChartShape::Kind kind, std::string text, ImVec2 at, ChartShape::Anchor anchor, float size,
                      Color32 color) {
  ChartShape s;
  s.kind = kind;
  s.text = std::move(text);
  s.at = at;
  s.anchor = anchor;
  s.text_size = size;
  s.color = color;
  return s;
}

ChartShape box_shape(ChartShape::Kind kind, ImRect rect, Color32 color, float rounding) {
  ChartShape s;
  s.kind = kind;
  s.rect = rect;
  s.color = color;
  s.rounding = rounding;
  return s;
}

// Bars and the background are filled with their rounding, and grid lines are drawn one point wide.
// Every other kind is a text and falls through to the code below.
void paint(Ui& ui, ImDrawList* dl, const ChartShape& s) {
  using Kind = ChartShape::Kind;
  switch (s.kind) {
    case Kind::Background:
    case Kind::SalesBar:
    case Kind::PurchasesBar:
      dl->AddRectFilled(s.rect.Min, s.rect.Max, to_imgui(s.color), s.rounding);
      return;
    case Kind::GridLine:
      dl->AddLine(s.rect.Min, s.rect.Max, to_imgui(s.color), 1.0f);
      return;
    default:
      break;
  }
  ImFont* font = ui.font(s.text_size);
  if (!font) font = ImGui::GetFont();
  // With the kit's fonts loaded, the chosen font's own size is used, so text_size takes effect
  // through the font that ui.font picked.
  const float font_size = ui.fonts ? font->FontSize : ImGui::GetFontSize();
  const char* b = s.text.data();
  const char* e = b + s.text.size();
  const ImVec2 size = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, b, e);
  ImVec2 pos = s.at;
  // The text is measured first so that the anchor can shift it. RightMiddle ends it at at.x,
  // centred on at.y; CentreBottom puts it centred above at.
  switch (s.anchor) {
    case ChartShape::Anchor::RightMiddle:
      pos = ImVec2(s.at.x - size.x, s.at.y - size.y * 0.5f);
      break;
    case ChartShape::Anchor::CentreBottom:
      pos = ImVec2(s.at.x - size.x * 0.5f, s.at.y - size.y);
      break;
    case ChartShape::Anchor::Centre:
      pos = ImVec2(s.at.x - size.x * 0.5f, s.at.y - size.y * 0.5f);
      break;
  }
  dl->AddText(font, font_size, pos, to_imgui(s.color), b, e);
  // Painted texts are no widgets; the probe still lists them, so tests read the chart.
  ProbeRecord r;
  r.kind = "painted_text";
  r.label = s.text;
  r.interactive = false;
  r.text_color = s.color;
  record_rect(ui, r, 0, pos, ImVec2(pos.x + size.x, pos.y + size.y), true, false);
}

}  // namespace

std::string compact_rupees(double x) {
  // The unit is chosen on the absolute value, so -12,000,000 takes crore like its positive and
  // gives "₹-1.2Cr".
  const double a = std::fabs(x);
  if (a >= 10'000'000.0) return one_decimal(x / 10'000'000.0, "Cr");
  if (a >= 100'000.0) return one_decimal(x / 100'000.0, "L");
  if (a >= 1'000.0) return one_decimal(x / 1'000.0, "K");
  char buf[64];
  // A small negative amount that rounds to nothing reads ₹0, not ₹-0.
  std::snprintf(buf, sizeof buf, "\u20B9%.0f", std::nearbyint(x) == 0.0 ? 0.0 : x);
  return buf;
}

std::vector<ChartShape> turnover_chart_shapes(const ImRect& r, std::span<const MonthTurnover> months, bool dark) {
  using Kind = ChartShape::Kind;
  using Anchor = ChartShape::Anchor;
  const Palette& pal = palette(dark);
  std::vector<ChartShape> out;
  out.reserve(11 + months.size() * 5);
  out.push_back(box_shape(Kind::Background, r, dark ? kChartFillDark : kChartFillLight, 8.0f));

  const float left = r.Min.x + kAxisWidth;
  const float right = r.Max.x - kRightMargin;
  const float top = r.Min.y + kTopMargin;
  const float bottom = r.Max.y - kBottomMargin;
  const float plot_h = bottom - top;

  // Only finite amounts count, and starting at 0 means negative amounts never lower the scale.
  double largest = 0;
  for (const MonthTurnover& m : months) {
    for (double v : {m.sales, m.purchases}) {
      if (std::isfinite(v)) largest = std::max(largest, v);
    }
  }
  const double scale_top = axis_top(largest);

  // Grid lines run at 0, 1/4, 1/2, 3/4 and all of the plot height, from the bottom up. Each is
  // labelled with that fraction of scale_top.
  for (int i = 0; i <= 4; ++i) {
    const float f = static_cast<float>(i) * 0.25f;
    const float y = bottom - plot_h * f;
    out.push_back(box_shape(Kind::GridLine, ImRect(ImVec2(left, y), ImVec2(right, y)), pal.separator, 0));
    out.push_back(text_shape(Kind::AxisLabel, compact_rupees(static_cast<double>(f) * scale_top),
                             ImVec2(left - 8.0f, y), Anchor::RightMiddle, kAxisSize, pal.weak_text));
  }

  if (months.empty()) {
    out.push_back(text_shape(Kind::Message, "No monthly data available",
                             ImVec2((left + right) * 0.5f, (top + bottom) * 0.5f), Anchor::Centre, kMessageSize,
                             pal.weak_text));
    return out;
  }

  // Each month gets an equal slot, with its two bars 4 points apart around the slot centre. Bar
  // width is 24% of the slot, kept between 14 and 30: 12 months in a 702-point plot give bars
  // 14.04 wide.
  const float slot = (right - left) / static_cast<float>(months.size());
  const float bar_w = std::min(std::max(0.24f * slot, 14.0f), 30.0f);
  const float label_y = bottom + 18.0f;
  for (std::size_t k = 0; k < months.size(); ++k) {
    const MonthTurnover& m = months[k];
    const float cx = left + (static_cast<float>(k) + 0.5f) * slot;
    const float hs = bar_height(m.sales, scale_top, plot_h);
    const float hp = bar_height(m.purchases, scale_top, plot_h);
    out.push_back(box_shape(Kind::SalesBar, ImRect(ImVec2(cx - bar_w - 2.0f, bottom - hs), ImVec2(cx - 2.0f, bottom)),
                            kSalesColor, 3.0f));
    out.push_back(box_shape(Kind::PurchasesBar,
                            ImRect(ImVec2(cx + 2.0f, bottom - hp), ImVec2(cx + 2.0f + bar_w, bottom)), kPurchasesColor,
                            3.0f));
    // Value labels stand centred over their bars, their bottom edge 5 points above the bar top.
    out.push_back(text_shape(Kind::BarValue, compact_rupees(m.sales), ImVec2(cx - 2.0f - bar_w * 0.5f, bottom - hs - 5.0f),
                             Anchor::CentreBottom, kValueSize, pal.text));
    out.push_back(text_shape(Kind::BarValue, compact_rupees(m.purchases),
                             ImVec2(cx + 2.0f + bar_w * 0.5f, bottom - hp - 5.0f), Anchor::CentreBottom, kValueSize,
                             pal.text));
    out.push_back(text_shape(Kind::MonthLabel, m.label, ImVec2(cx, label_y), Anchor::Centre, kMonthSize, pal.text));
  }
  return out;
}

void turnover_chart(Ui& ui, std::span<const MonthTurnover> months) {
  const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, kChartMinWidth), kChartHeight);
  place_next(ui, size);
  const ClaimedItem chart = claim_item(size, "turnover_chart");
  const ImRect& r = chart.rect;
  // Hover only: the chart takes no clicks.
  if (chart.visible) {
    // Shapes are rebuilt and painted only while the item is visible, clipped to the chart
    // rectangle.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(r.Min, r.Max, true);
    for (const ChartShape& s : turnover_chart_shapes(r, months, ui.dark)) paint(ui, dl, s);
    dl->PopClipRect();
  }
  ProbeRecord rec;
  rec.kind = "chart";
  rec.id = "turnover_chart";
  rec.interactive = false;
  // The chart is recorded whether or not it was painted. IsItemHovered reads the last item
  // submitted, which here is the chart's claim.
  record_rect(ui, rec, chart.id, r.Min, r.Max, true, ImGui::IsItemHovered());
  after_item(ui);
}

// Follows the same claim, paint and probe steps as the chart, using the label as both item id and
// probe id, then the label as text.
void legend_swatch(Ui& ui, Color32 color, std::string_view label_text) {
  const ImVec2 size(12.0f, 12.0f);
  place_next(ui, size);
  const ClaimedItem swatch = claim_item(size, label_text);
  const ImRect& r = swatch.rect;
  if (swatch.visible) ImGui::GetWindowDrawList()->AddRectFilled(r.Min, r.Max, to_imgui(color), 3.0f);
  ProbeRecord rec;
  rec.kind = "swatch";
  rec.id = label_text;
  rec.interactive = false;
  rec.fill = color;
  record_rect(ui, rec, swatch.id, r.Min, r.Max, true, false);
  after_item(ui);
  text(ui, label_text);
}

void chart_legend(Ui& ui) {
  begin_row(ui);
  legend_swatch(ui, kSalesColor, "Sales");
  legend_swatch(ui, kPurchasesColor, "Purchases");
  small_weak_text(ui, "Finalized documents only");
  end_row(ui);
}

}  // namespace qv
