/*
 * Turns a snappyHexMesh log text into a LayerAnalysis in two stages. readLayerTable normalises
 * every line break to CR LF, which all the later searches rely on. It then cuts out the table of
 * layers obtained, finds the column layout, cell count and mesh identifier, and hands the rows to
 * ParseTable for the per-face totals and weighted average. settleMostLayers then asks the user for
 * the most layers per face and completes the analysis text. The state field records how far this
 * got: Stopped with a message, ExcerptOnly, AwaitingMostLayers or Complete. Each step acts only on
 * the state the previous one left.
 */
#include "meshlog/core/layertable.h"

#include "common/core/textfile.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t npos = std::string::npos;

bool isContinuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx. Counting every other byte counts code
    // points, so "é" (two bytes) counts as 1.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t codePoints(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !isContinuationByte(c); }));
}

bool blankOnly(std::string_view line) {
    // An empty line also counts as blank, because find_first_not_of finds nothing in it.
    return line.find_first_not_of(' ') == std::string_view::npos;
}

std::string withReminder(std::string_view message) {
    std::string out(message);
    out += "\r\n\r\n";
    out += meshlogtext::kReminder;
    return out;
}

LayerAnalysis stopped(LayerAnalysis a, std::string message) {
    a.state = LayerAnalysisState::Stopped;
    a.message = std::move(message);
    return a;
}

// Start of the heading of the table of layers obtained: a line that begins with
// "patch", blanks, "faces" and holds "overall thickness". The log prints the
// table of layers asked for first, with the same start but other columns, and
// the blanks after "patch" follow the longest patch name, so "patch" + four
// blanks finds the wrong table or none at all.
std::size_t findObtainedTableHeading(std::string_view text, std::size_t start = 0) {
    while (start < text.size()) {
        std::size_t end = text.find(kCrLf, start);
        if (end == npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.starts_with("patch")) {
            // Searching from index 5 looks just past "patch". afterBlanks > 5 requires at least
            // one blank, so "patchX" is rejected. For example, "patch   faces" gives 8.
            const std::size_t afterBlanks = line.find_first_not_of(' ', 5);
            if (afterBlanks > 5 && afterBlanks != npos &&
                line.substr(afterBlanks).starts_with("faces") &&
                line.find("overall thickness") != npos)
                return start;
        }
        // On the last line, end equals the size, so start passes the size and the loop ends.
        start = end + kCrLf.size();
    }
    return npos;
}

// Six dash groups under the heading mean the "target" / "mesh" layout.
LayerColumns columnsOfUnderline(std::string_view underline) {
    int groups = 0;
    bool inGroup = false;
    for (char c : underline) {
        const bool dash = c == '-';
        // A new group starts at each dash that follows a non-dash. For example, "--- ----" counts
        // 2.
        if (dash && !inGroup) ++groups;
        inGroup = dash;
    }
    return groups >= 6 ? LayerColumns::Six : LayerColumns::Five;
}

std::string averageText(float avg, const Separators& sep) {
    // The average is shown with two decimals through the locale's separators.
    return patternText(static_cast<double>(avg), "##.00", sep);
}

} // namespace

void LayerRows::resize(std::size_t n) {
    // All six columns are reset to n empty or zero entries, so no values from an earlier table
    // remain.
    layerPatchNames.assign(n, std::string());
    layerFaces.assign(n, 0.0f);
    layerLayers.assign(n, 0.0f);
    layerThicknessM.assign(n, 0.0f);
    layerThicknessPct.assign(n, 0.0f);
    layerFaceLayers.assign(n, 0.0f);
}

std::size_t lastLayerTableStart(std::string_view text) {
    std::size_t last = npos;
    // Each search resumes after the previous heading line. A heading on a final line with no CR LF
    // ends the search, and that heading is still kept.
    for (std::size_t at = findObtainedTableHeading(text); at != npos;) {
        last = at;
        const std::size_t end = text.find(kCrLf, at);
        if (end == npos) break;
        at = findObtainedTableHeading(text, end + kCrLf.size());
    }
    return last;
}

std::string normaliseLineBreaks(std::string_view text) {
    std::string out;
    // The extra sixteenth leaves room for lone CR or LF characters, each of which grows to two
    // bytes.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR LF pair becomes one CR LF, and a lone CR or LF becomes CR LF. For example,
        // "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
        if (c == '\r') {
            out += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string& NoDoubleSpaces(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Runs of spaces shrink to one. A leading run also leaves one space, which later makes the
        // first field empty.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    text = std::move(out);
    return text;
}

std::size_t CrLfsInThis(std::string_view text) {
    std::size_t n = 0;
    // Searching resumes two bytes on, past the pair just counted.
    for (std::size_t p = text.find(kCrLf); p != npos; p = text.find(kCrLf, p + 2))
        ++n;
    return n;
}

std::size_t noSpaces(std::string& text) {
    std::erase(text, ' ');
    // The count is in code points, not bytes, after every space has been removed.
    return codePoints(text);
}

bool ParseLine(std::size_t r, std::string row, LayerRows& rows, LayerColumns columns,
               const Separators& sep) {
    NoDoubleSpaces(row);
    const std::size_t fieldCount = columns == LayerColumns::Six ? 6 : 5;
    std::vector<std::string> fields;
    std::string_view rest = row;
    // Fields are split at single blanks after the doubles are collapsed. Anything after the needed
    // fields is ignored, and a line that runs out before the last field fails.
    for (std::size_t k = 0; k < fieldCount; ++k) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) {
            // A last field that ends the line is as good as one followed by a blank.
            if (k + 1 < fieldCount || rest.empty()) return false;
            fields.emplace_back(rest);
            rest = {};
        } else {
            fields.emplace_back(rest.substr(0, blank));
            rest = rest.substr(blank + 1);
        }
    }
    // An empty name, from a line that starts with a blank, makes the row unreadable.
    if (fields[0].empty()) return false;

    // Faces as they stand; the other numbers are written with "." whatever the locale.
    const auto faces = localeNumberSingle(fields[1], sep);
    auto decimalField = [&](std::size_t k) {
        std::string f = fields[k];
        replaceFirst(f, ".", sep.decimal);
        return localeNumberSingle(f, sep);
    };
    // In the six-column layout, field 2 is skipped and layers start at field 3. In the five-column
    // layout they start at field 2. Field 1 is always the faces.
    const std::size_t layersAt = columns == LayerColumns::Six ? 3 : 2;
    const auto layers = decimalField(layersAt);
    const auto thicknessM = decimalField(layersAt + 1);
    const auto thicknessPct = decimalField(layersAt + 2);
    if (!faces || !layers || !thicknessM || !thicknessPct) return false;

    rows.layerPatchNames[r] = fields[0];
    rows.layerFaces[r] = *faces;
    rows.layerLayers[r] = *layers;
    rows.layerThicknessM[r] = *thicknessM;
    rows.layerThicknessPct[r] = *thicknessPct;
    return true;
}

void ParseTable(LayerAnalysis& a, const Separators& sep) {
    // A table with no rows after its underline leaves only the log excerpt to show.
    if (a.layerTableText.empty()) {
        a.state = LayerAnalysisState::ExcerptOnly;
        a.shownText = a.meshLogText;
        return;
    }

    // The rows run from the underline to the first empty line: real logs follow
    // the table with empty lines and other output before the end marker.
    std::vector<std::string> lines;
    const std::string_view table = a.layerTableText;
    // Only lines ended by CR LF are taken, so a last row without a line break is not read.
    for (std::size_t start = 0, end; (end = table.find(kCrLf, start)) != npos;
         start = end + kCrLf.size()) {
        const std::string_view line = table.substr(start, end - start);
        if (blankOnly(line)) break;
        lines.emplace_back(line);
    }

    // The columns are sized before ParseLine writes row r into them.
    a.rows.resize(lines.size());
    for (std::size_t r = 0; r < lines.size(); ++r) {
        // The first unreadable row stops the whole analysis, and the message numbers that row from
        // 1.
        if (!ParseLine(r, lines[r], a.rows, a.columns, sep)) {
            a.state = LayerAnalysisState::Stopped;
            a.message = "Can not read row " + std::to_string(r + 1) +
                        " of the layer table, so there is no analysis and nothing has been "
                        "saved:\r\n\r\n" +
                        echoedText(lines[r]) + "\r\n\r\nEach row needs " +
                        (a.columns == LayerColumns::Six ? "six" : "five") +
                        " fields separated by blanks: the patch name, then numbers.";
            return;
        }
    }

    float sum = 0.0f;
    double faceTotal = 0;
    float largest = 0.0f;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        a.rows.layerFaceLayers[r] = a.rows.layerLayers[r] * a.rows.layerFaces[r];
        sum += a.rows.layerFaceLayers[r];
        // The running face total is checked against the 32-bit range on every row, so an overflow
        // stops the analysis instead of wrapping.
        const auto f = roundToInt32(faceTotal + static_cast<double>(a.rows.layerFaces[r]));
        if (!f) {
            a.state = LayerAnalysisState::Stopped;
            a.message = "The faces of the layer table add up to more than this program can "
                        "count, so there is no analysis and nothing has been saved.";
            return;
        }
        faceTotal = *f;
        largest = std::max(largest, a.rows.layerLayers[r]);
    }
    a.faceTotal = static_cast<std::int32_t>(faceTotal);
    a.largestLayers = largest;
    // A zero total is refused before the average divides by it.
    if (a.faceTotal == 0) {
        a.state = LayerAnalysisState::Stopped;
        a.message = "The faces of the layer table add up to 0, so there is no average number "
                    "of layers per face: nothing has been saved.";
        return;
    }
    // The average is weighted by face count. For example, 100 faces of 3 layers plus 300 faces of
    // 5 layers give 1800/400 = 4.5.
    a.avgLayersPerFace = static_cast<float>(static_cast<double>(sum) / a.faceTotal);

    // The best guess is the largest layer count rounded up: 4.2 gives 5, and 5.0 stays 5. largest
    // starts at 0, so it is never negative.
    const double whole = std::trunc(static_cast<double>(largest));
    const auto guess = roundToInt32(whole == largest ? whole : whole + 1);
    if (!guess) {
        a.state = LayerAnalysisState::Stopped;
        a.message = "The largest number of layers in the layer table is too large, so there "
                    "is no analysis and nothing has been saved.";
        return;
    }
    a.bestGuess = *guess;

    // This is the text shown while the program waits for the most-layers answer: the identifier
    // line, the average, then the excerpt.
    a.shownBeforeQuestion =
        "\r\n" + a.analysisText + "\r\n" +
        "*** Weighted Average Layers per Face = " + averageText(a.avgLayersPerFace, sep) +
        "\r\n\r\n" + a.meshLogText;
    a.state = LayerAnalysisState::AwaitingMostLayers;
}

LayerAnalysis readLayerTable(std::string_view pastedText, const Separators& sep) {
    LayerAnalysis a;
    a.meshLogText = normaliseLineBreaks(pastedText);
    const std::string_view text = a.meshLogText;

    std::size_t start = findObtainedTableHeading(text);
    // If no obtained-layers heading is found, the first "patch" followed by four blanks is used
    // instead.
    if (start == npos) start = text.find("patch    ");
    if (start == npos) return stopped(std::move(a), withReminder(meshlogtext::kNoPatch));
    if (text.find("Finalising parallel run") == npos)
        return stopped(std::move(a), withReminder(meshlogtext::kNoFinalising));

    // Whole logs hold a "Doing final balancing" long before any table: only the
    // markers after the table's start can end it.
    const std::size_t balancing = text.find("Doing final balancing", start);
    if (balancing == npos)
        return stopped(std::move(a), withReminder(meshlogtext::kNoFinalBalancing));
    std::size_t end = balancing;
    // When "Converting baffles" follows the start, it ends the table in place of the balancing
    // marker, whichever of the two comes first.
    if (const std::size_t baffles = text.find("Converting baffles", start); baffles != npos)
        end = baffles;
    std::string table(text.substr(start, end - start));

    // The underline is the first line ending in "---". Its start is found back from the previous
    // CR LF, and the rows begin after the five characters "---\r\n".
    const std::size_t underlineEnd = table.find("---\r\n");
    if (underlineEnd == npos) return stopped(std::move(a), std::string(meshlogtext::kNoUnderline));
    const std::size_t lineStart = table.rfind(kCrLf, underlineEnd);
    const std::size_t underlineStart = lineStart == npos ? 0 : lineStart + kCrLf.size();
    a.columns = columnsOfUnderline(
        std::string_view(table).substr(underlineStart, underlineEnd + 3 - underlineStart));
    a.layerTableText = table.substr(underlineEnd + 5);

    // From here on, the kept log text begins at the table heading; this is the excerpt that is
    // shown and saved.
    a.meshLogText.erase(0, start);

    // The cell count is the number after the first "cells:" found after the heading.
    const std::size_t cells = a.meshLogText.find("cells:");
    if (cells == npos) return stopped(std::move(a), std::string(meshlogtext::kNoCells));
    const auto cellCount =
        roundToInt32(leadingNumber(std::string_view(a.meshLogText).substr(cells + 6)));
    if (!cellCount)
        return stopped(std::move(a), "The number after 'cells:' is too large for a cell count, "
                                     "so there is no analysis and nothing has been saved.");
    a.cellCount = *cellCount;

    // Fingerprint: 999 characters, although the identifier line speaks of 1000.
    std::size_t cut = 0;
    // cut advances byte by byte until 999 code points have been passed. Continuation bytes are
    // skipped without counting, so a multi-byte character is never split. In pure ASCII text, cut
    // ends at 999.
    for (std::size_t chars = 0; cut < a.layerTableText.size(); ++cut) {
        if (isContinuationByte(a.layerTableText[cut])) continue;
        if (chars == 999) break;
        ++chars;
    }
    std::string head = a.layerTableText.substr(0, cut);
    a.fingerprint = static_cast<std::int32_t>(noSpaces(head));

    const std::string n = generalText(a.cellCount);
    const std::string h = generalText(a.fingerprint);
    // The identifier is the cell count and the fingerprint joined by "v". It also names the saved
    // file.
    a.meshIdentifier = n + "v" + h;
    a.analysisText = "*** Brenviks Unique Mesh Identifier = " + a.meshIdentifier + "  (" + n +
                     " is the number of cells in the mesh and " + h +
                     " is the number of non-space characters in the first 1000 characters of "
                     "the layer table)";

    ParseTable(a, sep);
    return a;
}

void settleMostLayers(LayerAnalysis& a, const AskMostLayers& ask, const TellUser& tell,
                      const Separators& sep) {
    // Any other state means the table was not read, or the analysis is already finished, so
    // nothing changes.
    if (a.state != LayerAnalysisState::AwaitingMostLayers) return;
    const std::string prompt(meshlogtext::kMostLayersPrompt);
    const std::string defaultAnswer = generalText(a.bestGuess);
    std::string lastRefusal;
    std::int32_t most = 0;
    for (;;) {
        // A missing ask function counts the same as a cancelled question.
        const std::optional<std::string> answer = ask ? ask(prompt, defaultAnswer) : std::nullopt;
        if (!answer) {
            a.state = LayerAnalysisState::Stopped;
            a.message = lastRefusal.empty()
                            ? "No number was given for the most layers per face, so nothing has "
                              "been saved."
                            : lastRefusal;
            return;
        }
        // The leading number of the answer is rounded. An answer below the best guess is refused,
        // reported through tell, and asked again. A cancel after a refusal reports that refusal as
        // the reason.
        const auto typed = roundToInt32(leadingNumber(*answer));
        if (!typed) {
            a.state = LayerAnalysisState::Stopped;
            a.message = "The most layers per face typed (" + *answer +
                        ") is too large, so nothing has been saved.";
            return;
        }
        if (*typed >= a.bestGuess) {
            most = *typed;
            break;
        }
        lastRefusal = meshlogtext::kBelowBestGuess;
        if (tell) tell(lastRefusal);
    }
    // 0 can only be accepted when the best guess is 0, that is, when every row has 0 layers.
    if (most == 0) {
        a.state = LayerAnalysisState::Stopped;
        a.message = "With 0 as the most layers per face there is no percentage of perfect "
                    "layering, so nothing has been saved.";
        return;
    }
    a.mostLayers = most;

    // The percentage keeps the one decimal it is shown with.
    const float percentTimes = a.avgLayersPerFace * 100.0f;
    // For example, an average of 4.5 out of 5 most layers gives 450/5 = 90, shown as "90.0". The
    // value is read back from that text so the stored value matches the shown one.
    const std::string percentText =
        patternText(static_cast<double>(percentTimes) / a.mostLayers, "##.0", sep);
    // If the formatted text cannot be read back, 0 is stored.
    a.perfectPercent = localeNumberSingle(percentText, sep).value_or(0.0f);

    a.analysisText +=
        "\r\n*** Weighted Average Layers per Face = " + averageText(a.avgLayersPerFace, sep) +
        " out of " + generalText(a.mostLayers) + " perfect layers" + " over " +
        generalText(a.faceTotal) + " faces" +
        "\r\n*** Percent of perfect layering = " + generalTextSingle(a.perfectPercent, sep) + "%" +
        "\r\n\r\n";
    // The finished analysis lines are put in front of the log excerpt, and the same text is shown.
    a.meshLogText = "\r\n" + a.analysisText + a.meshLogText;
    a.shownText = a.meshLogText;
    a.state = LayerAnalysisState::Complete;
}

LayerAnalysis analyseMeshLog(std::string_view pastedText, const AskMostLayers& ask,
                             const TellUser& tell, const Separators& sep) {
    // settleMostLayers does nothing unless reading the table reached AwaitingMostLayers.
    LayerAnalysis a = readLayerTable(pastedText, sep);
    settleMostLayers(a, ask, tell, sep);
    return a;
}

} // namespace velmora
