#pragma once
// Where the histogram draws: bars, separators and texts of the bar picture and
// the POI scale under it, in a scale where x runs 0..1 left to right and y 0..1
// top to bottom. Texts are placed by their top-left corner; widths and heights
// are measured by the caller (in the same scale, with the font named here).

#include "common/core/rgb.h"
#include "histogram/core/yplushistogram.h"

#include <optional>
#include <string_view>

namespace velmora {

struct ScalePoint {
    double x, y;
};

struct BarRect {
    double left, top, right, bottom; // bottom is always 1, the foot of the picture
};

struct VerticalLine {
    double x, yFrom, yTo;
};

struct FontSpec {
    std::string_view family;
    double points;
};

// Fonts, colours and fixed texts of the bar picture.
inline constexpr FontSpec kCaptionFont{"Arial", 7};
inline constexpr FontSpec kBarTextFont{"Arial", 10}; // the title and the averages
inline constexpr FontSpec kScaleFont{"Arial", 12};
inline constexpr std::string_view kCaptionText = "^^ 100% of surface ^^";
inline constexpr std::string_view kTitleText = "POI PErange yPlus area averages";
inline constexpr std::string_view kUnitText = "y+";
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// Right edge of range k, single precision: (k + 1) / 7 for k = 0..5, 1 for k = 6;
// f(-1) = 0 is the left edge of range 0.
float barBoundary(int k);

// Range k as a bar from the bottom edge up to its share of the surface.
BarRect barRect(int k, const HistogramResult& r);

// Outline and fill of bar k. Bar 6 keeps a white outline round a black fill, so
// the white average text over it stays readable.
Rgb barLineColour(int k);
Rgb barFillColour(int k);

// Background and text of the table row k (0..7) beside the POI boxes; nullopt
// means the window's own colour.
std::optional<Rgb> rowBackground(int k);
std::optional<Rgb> rowTextColour(int k);
inline constexpr Rgb kAverageLabelBackground{0, 255, 255}; // ypAveLab

// The caption "^^ 100% of surface ^^" centred on the top edge (`width` measured
// in kCaptionFont; its height h is what the later positions are multiples of).
ScalePoint captionPosition(double width);
// Separator k (0..5) at x = f(k) from the bottom edge to the top; the two middle
// ones stop at 2.4 h to leave room for the title.
VerticalLine separatorLine(int k, double h);
ScalePoint titlePosition(double titleWidth, double h);
// The average text over bar k, centred on the bar.
ScalePoint averagePosition(int k, double textWidth, double h);
// POI k's box text (0..5) under its bar boundary in the scale picture.
ScalePoint poiScalePosition(int k, double textWidth);
// "y+" at the left and at the right end of the scale picture.
ScalePoint unitLeftPosition();
ScalePoint unitRightPosition(double unitWidth);

} // namespace velmora
