#pragma once
// The pieces of the case report's page: one HTML file that holds everything it
// shows (pictures as PNG data, tables as text), laid out for an A4 page in the
// fonts of the program's windows.
#include "monitor/core/resultstable.h"

#include <QImage>

#include <string>
#include <vector>

namespace velmora::cli {

// `text` with &, <, > and " written as HTML entities.
std::string htmlEscaped(const std::string& text);
// A <pre> block of `text` in the results box's font; `id` names it.
std::string preBlock(const std::string& id, const std::string& text);
// The results text with the coloured ranges of the results box (code points
// from the start of `text`) as coloured spans.
std::string colouredPreBlock(const std::string& id, const std::string& text,
                             const std::vector<ColouredRange>& ranges);
// An <img> holding `picture` as PNG data; "" when it cannot be encoded.
std::string pngImage(const QImage& picture, const std::string& alt);
// A part left out: one line saying why.
std::string leftOutLine(const std::string& why);
// The page around `body`, titled `title`.
std::string htmlPage(const std::string& title, const std::string& body);

} // namespace velmora::cli
