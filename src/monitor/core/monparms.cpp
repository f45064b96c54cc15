/*
 * Holds the monitor panel's seven box texts and minimise state. It supplies the design and default
 * texts, reads and writes the eight-line parameters file with decimal-separator conversion, and
 * checks the boxes before they become window sizes and fractions. parametersToApply runs
 * validateMonParams first, and its later dereferences rely on that check passing.
 * areAppliedParameters compares the result of parametersToApply with what the data set last
 * applied.
 */
#include "monitor/core/monparms.h"

#include "common/core/textfile.h"

#include <cmath>

namespace velmora {

namespace {

// How the messages name a range box: by its place from the top of the panel.
std::string rangeBoxName(int i) {
    // Only the first and last boxes have names of their own; any other index is named by place, so
    // i = 2 gives "... box 3 of 5".
    switch (i) {
    case 0:
        return "Smallest percentage range to isolate (%)";
    case 4:
        return "Largest percentage range to isolate (%)";
    default:
        return "Next largest range to isolate (%), box " + std::to_string(i + 1) + " of 5";
    }
}

const char* const maBoxName = "# of Iterations in moving average filter";
const char* const orsiBoxName = "# of Iterations for ORSI % calculations";

std::string notANumberMessage(const std::string& boxName, const std::string& text) {
    return "The box \"" + boxName + "\" holds \"" + text +
           "\", which is not a number. Please type a number without a sign.";
}

} // namespace

MonParmsTexts monParmsDesignTexts() {
    MonParmsTexts t;
    t.boxes = {"50", "500", {"1", "2", "4", "8", "16"}};
    t.minWhileMon = 0;
    return t;
}

MonParmsTexts monParmsDefaults(const Separators& sep) {
    MonParmsTexts t;
    t.boxes = {"50",
               "500",
               {"1", fileToBoxText("1.8", sep), fileToBoxText("3.2", sep),
                fileToBoxText("5.7", sep), "10"}};
    t.minWhileMon = 1;
    return t;
}

MonParmsTexts readMonParms(const std::string& path, const MonParmsTexts& current,
                           const Separators& sep) {
    const auto content = readWholeFile(path);
    // An unreadable file gives the defaults, not `current`.
    if (!content) return monParmsDefaults(sep);
    MonParmsTexts t = current;
    // Maps the file's line index 0..6 to the box that line fills, in file order.
    std::string* boxes[7] = {&t.boxes.maIters,   &t.boxes.orsiIters, &t.boxes.ranges[0],
                             &t.boxes.ranges[1], &t.boxes.ranges[2], &t.boxes.ranges[3],
                             &t.boxes.ranges[4]};
    const auto lines = splitLines(*content);
    // Lines past the eighth are ignored, and a shorter file leaves the remaining values as they
    // are in `current`.
    for (std::size_t i = 0; i < lines.size() && i < 8; ++i) {
        std::string line = fileToBoxText(lines[i], sep);
        if (i < 7) {
            *boxes[i] = std::move(line);
            continue;
        }
        const auto number = localeNumber(line, sep);
        const auto state = number ? roundToInt16(*number) : std::nullopt;
        if (!state || *state < 0 || *state > 2) return monParmsDefaults(sep);
        t.minWhileMon = *state;
    }
    return t;
}

std::array<std::string, 8> monParmsLines(const MonParmsTexts& texts, const Separators& sep) {
    const auto& b = texts.boxes;
    return {boxToFileText(b.maIters, sep),   boxToFileText(b.orsiIters, sep),
            boxToFileText(b.ranges[0], sep), boxToFileText(b.ranges[1], sep),
            boxToFileText(b.ranges[2], sep), boxToFileText(b.ranges[3], sep),
            boxToFileText(b.ranges[4], sep), texts.minWhileMon != 0 ? "1" : "0"};
}

std::string validateMonParams(const MonitorBoxTexts& boxes, const Separators& sep) {
    double pct[5];
    for (int i = 0; i < 5; ++i) {
        const auto& text = boxes.ranges[static_cast<std::size_t>(i)];
        // Fractions are kept in single precision, so the number must fit one.
        const auto v = boxNumberSingle(text, sep);
        // Only the single-precision reading decides whether a range box is refused; the double
        // value stored next is what the order check compares.
        if (!v) return notANumberMessage(rangeBoxName(i), text);
        pct[i] = *boxNumber(text, sep);
    }
    for (int i = 1; i <= 4; ++i)
        if (pct[i - 1] >= pct[i])
            return "Please make sure that percentages increase from top to bottom";

    const auto ma = boxNumber(boxes.maIters, sep);
    if (!ma) return notANumberMessage(maBoxName, boxes.maIters);
    // Written as a negation, so any value that does not compare as at least 2 is refused.
    if (!(*ma >= 2))
        return "2 is the minimum value for Moving Average iterations.... Please use a number >= 2 ";
    // A value beyond the 16-bit range, such as 40000, has no rounded form and is refused.
    if (!roundToInt16(*ma))
        return "The box \"" + std::string(maBoxName) +
               "\" holds more than 32767 iterations. Please use a smaller number.";

    const auto orsi = boxNumber(boxes.orsiIters, sep);
    if (!orsi) return notANumberMessage(orsiBoxName, boxes.orsiIters);
    const auto orsiRounded = roundToInt16(*orsi);
    // The check is on the rounded value, so 16383.4 rounds to 16383 and passes; no lower bound is
    // checked here.
    if (!orsiRounded || *orsiRounded > maxOrsiIters)
        return "The box \"" + std::string(orsiBoxName) + "\" holds more than " +
               std::to_string(maxOrsiIters) + " iterations. Please use a smaller number.";
    return {};
}

} // namespace velmora

namespace velmora {

std::optional<MonitorParameters> parametersToApply(const MonitorBoxTexts& boxes,
                                                   const Separators& sep) {
    if (!validateMonParams(boxes, sep).empty()) return std::nullopt;
    MonitorParameters p;
    p.maIters = *roundToInt16(*boxNumber(boxes.maIters, sep));
    p.orsiIters = *roundToInt16(*boxNumber(boxes.orsiIters, sep));
    for (std::size_t i = 0; i < 5; ++i)
        p.fractions[i] = *boxNumberSingle(boxes.ranges[i], sep) / 100.0f;
    return p;
}

bool areAppliedParameters(const MonitorBoxTexts& boxes, const MonitorData& data,
                          const Separators& sep) {
    const auto p = parametersToApply(boxes, sep);
    // The windows are compared after rounding, so "50.4" matches an applied window of 50; the
    // fractions are compared exactly.
    if (!p || p->maIters != data.appliedMaIters || p->orsiIters != data.appliedOrsiIters)
        return false;
    for (std::size_t i = 0; i < 5; ++i)
        if (p->fractions[i] != data.appliedFractions[i]) return false;
    return true;
}

} // namespace velmora
