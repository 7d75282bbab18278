#pragma once
// The dashboard's grouped bar chart of Finalized sales against purchases month by month, its
// legend, and the short amount labels of its axis and bars. The chart is painted with the draw
// list, clipped to its own rectangle: it is no widget and keeps nothing between frames.
#include <imgui.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/dashboard.h"
#include "ui/kit/colors.h"
#include "ui/kit/layout.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr Color32 kSalesColor = rgb(69, 126, 255);
inline constexpr Color32 kPurchasesColor = rgb(40, 170, 105);
inline constexpr float kChartMinWidth = 780.0f;
inline constexpr float kChartHeight = 280.0f;

// "₹" and the amount in crore ("Cr"), lakh ("L") or thousand ("K") with one decimal, or in
// whole rupees below 1,000; the unit is chosen before rounding and the sign stays on the
// number: 150000 gives "₹1.5L", -1500 gives "₹-1.5K", 999.6 gives "₹1000".
[[nodiscard]] std::string compact_rupees(double amount);

// One thing the chart paints. Texts stand at `at` as `anchor` says; a line runs from
// rect.Min to rect.Max.
struct ChartShape {
  enum class Kind { Background, GridLine, AxisLabel, SalesBar, PurchasesBar, BarValue, MonthLabel, Message };
  enum class Anchor { RightMiddle, CentreBottom, Centre };
  Kind kind = Kind::Background;
  ImRect rect;
  ImVec2 at{0, 0};
  Anchor anchor = Anchor::Centre;
  std::string text;
  float text_size = 0;
  Color32 color;
  float rounding = 0;
};

// The chart of `months` (oldest first) in the rectangle `r`, in painting order: the
// background, each of the five grid lines followed by its label, then month by month the
// sales and purchases bars, their two value labels and the month label. An empty list paints
// the background, the grid and "No monthly data available".
[[nodiscard]] std::vector<ChartShape> turnover_chart_shapes(const ImRect& r, std::span<const MonthTurnover> months,
                                                            bool dark);

// Takes the chart's rectangle (the available width, at least 780, by 280 points; hover only)
// and paints the chart into it.
void turnover_chart(Ui& ui, std::span<const MonthTurnover> months);
// One row: the sales and purchases swatches with their names, then "Finalized documents only".
void chart_legend(Ui& ui);
// A 12 x 12 square (corner radius 3) in the colour, then the label.
void legend_swatch(Ui& ui, Color32 color, std::string_view label);

}  // namespace qv
