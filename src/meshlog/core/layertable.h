#pragma once
// Layer-table analysis of a pasted snappyHexMesh log: finds the table of layers
// obtained, reads its rows and works out the face-weighted average number of
// layers, the percentage of perfect layering and the mesh identifier.
//
// Nothing here shows anything: every outcome, messages included, comes back in
// a LayerAnalysis. The one question (the most layers per face) goes through
// callbacks, so the mesh-log panel asks it in a dialog and the CLI answers it
// from its arguments.

#include "common/core/numbertext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Texts the program shows, letter for letter.
namespace meshlogtext {
inline constexpr std::string_view kReminder =
    "Please put the complete end of the meshing Log from 'Edge intersection testing:' to the "
    "end of the LAYERED meshing log in the Windows Clipboard and try again...";
inline constexpr std::string_view kNoPatch =
    "Can not find 'patch     ' in the Windows Clipboard which is what I need to see so that I "
    "can believe that the Meshing Log layer table is in ths clipboard text.";
inline constexpr std::string_view kNoFinalising =
    "Can not find 'Finalising parallel run' in the Windows Clipboard which is what I need to "
    "see so that I can believe that the full Meshing Log layer table is in ths clipboard text.";
inline constexpr std::string_view kNoFinalBalancing =
    "Can not find 'Doing final balancing' in the Windows Clipboard which is what I need to see "
    "so that I can believe that the full Meshing Log layer table is in ths clipboard text.";
inline constexpr std::string_view kNoUnderline =
    "Can not find the end of the 'layering table' headers '---' with vbCrLf after it in the "
    "Windows Clipboard, please paste text this in it";
inline constexpr std::string_view kNoCells =
    "Can not find 'cells:' in the Windows Clipboard, please paste text with 'cells:' in it";
inline constexpr std::string_view kMostLayersPrompt =
    "My best guess at the most numbers of layers per face for any face would be this (if it is "
    "incorrect, then please enter the correct number)";
inline constexpr std::string_view kBelowBestGuess =
    "Can't have Most Layers less than my best guess";
} // namespace meshlogtext

// Row r of the layer table, one vector per column (all the same length).
struct LayerRows {
    std::vector<std::string> layerPatchNames;
    std::vector<float> layerFaces;
    std::vector<float> layerLayers;       // average layers obtained on the patch
    std::vector<float> layerThicknessM;   // read and kept, not used in the figures
    std::vector<float> layerThicknessPct; // read and kept, not used in the figures
    std::vector<float> layerFaceLayers;   // faces x layers

    void resize(std::size_t n);
    std::size_t size() const { return layerFaces.size(); }
};

// How the table's rows are laid out. Newer OpenFOAM releases split "layers" into
// "target" and "mesh"; the layers obtained are then the "mesh" column.
enum class LayerColumns { Five, Six };

enum class LayerAnalysisState {
    Stopped,            // `message` says why; nothing to show as a result, nothing to save
    ExcerptOnly,        // the table had no rows: `shownText` is the excerpt, nothing else happens
    AwaitingMostLayers, // figures ready, `shownBeforeQuestion` set; settleMostLayers comes next
    Complete,           // `shownText` is the final panel text; the file can be saved
};

struct LayerAnalysis {
    LayerAnalysisState state = LayerAnalysisState::Stopped;
    std::string message; // the message box text when Stopped

    std::string meshLogText; // the pasted text (CR LF), cut at the table, finally with the summary
    std::string layerTableText; // from after the heading underline to the end marker
    std::string meshIdentifier; // cell count "v" fingerprint
    std::string analysisText;   // the identifier line, later the whole summary
    std::int32_t cellCount = 0;
    std::int32_t fingerprint = 0; // non-blank characters among the first 999 of the table text
    LayerColumns columns = LayerColumns::Five;
    LayerRows rows;

    float avgLayersPerFace = 0;
    std::int32_t faceTotal = 0;
    float largestLayers = 0;
    std::int32_t bestGuess = 0;
    std::int32_t mostLayers = 0;
    float perfectPercent = 0;

    std::string shownBeforeQuestion; // the panel text while the question is open
    std::string shownText;           // the panel text at the end (ExcerptOnly, Complete)
};

// The question for the most layers: (prompt, default answer) -> the typed text,
// "" on Cancel, or nullopt when no further answer can be had (a headless run).
using AskMostLayers = std::function<std::optional<std::string>(const std::string& prompt,
                                                               const std::string& defaultAnswer)>;
// A message shown with an OK button while the analysis goes on.
using TellUser = std::function<void(const std::string& message)>;

// CR LF, lone LF and lone CR all become CR LF, so that the identifier does not
// depend on the platform the log was copied on.
std::string normaliseLineBreaks(std::string_view text);

// The start of the heading line of the last table of layers obtained in a
// text with CR LF line ends, or npos when it holds none.
std::size_t lastLayerTableStart(std::string_view text);

// Every run of blanks becomes one blank; changes `text` and returns it.
std::string& NoDoubleSpaces(std::string& text);
// The number of CR LF pairs in `text`.
std::size_t CrLfsInThis(std::string_view text);
// Removes every blank from `text`; returns the remaining length in characters.
std::size_t noSpaces(std::string& text);

// Reads one table row (without its line break) into row r of `rows`, which must
// have more than r rows. False when the row does not hold the fields of
// `columns`, blank-separated, with numbers for faces, layers and thicknesses.
bool ParseLine(std::size_t r, std::string row, LayerRows& rows, LayerColumns columns,
               const Separators& sep);

// Reads the rows of `a.layerTableText` and works out the figures and the text
// shown before the question. Leaves `a` ExcerptOnly (empty table),
// AwaitingMostLayers, or Stopped with a message naming the unreadable row or the
// face total of 0.
void ParseTable(LayerAnalysis& a, const Separators& sep);

// Everything up to the question for the most layers, from the pasted text.
LayerAnalysis readLayerTable(std::string_view pastedText, const Separators& sep);

// Asks for the most layers (again after every answer below the best guess, the
// refusal going through `tell`), then completes the analysis texts. Only acts on
// an AwaitingMostLayers analysis. Stops when `ask` gives nullopt (the message is
// then the last refusal) or when the accepted most layers is 0.
void settleMostLayers(LayerAnalysis& a, const AskMostLayers& ask, const TellUser& tell,
                      const Separators& sep);

// readLayerTable followed by settleMostLayers.
LayerAnalysis analyseMeshLog(std::string_view pastedText, const AskMostLayers& ask,
                             const TellUser& tell, const Separators& sep);

// The analysis file: its name and its exact content (CR LF throughout).
std::string layerAnalysisFileName(const LayerAnalysis& a);
std::string layerAnalysisFileContent(const LayerAnalysis& a);

struct LayerSaveOutcome {
    bool saved = false;
    std::string path;
    std::string message; // "Saved this Analysis ..." when saved, else why not
};

// Writes the analysis file of a Complete analysis into `folder` (replacing a file
// of the same name). The "Saved ..." text names `folder` as given.
LayerSaveOutcome saveLayerAnalysis(const LayerAnalysis& a, const std::string& folder);

} // namespace velmora
