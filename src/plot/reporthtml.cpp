/*
 * Turns report content into HTML text. Every caller-supplied string goes through htmlEscaped
 * before it lands in markup. Images become base64 PNG data URIs, and htmlPage wraps the body with
 * the embedded style sheet, so the written file needs nothing beside it. colouredPreBlock maps
 * each code point of the results text to the range covering it and opens or closes a span only
 * where that range changes.
 */
#include "plot/reporthtml.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstdio>

namespace velmora::cli {

namespace {

// Masking with 0xff keeps each channel to two hex digits, so the seven characters and the
// terminator fit the eight bytes; e.g. (255, 128, 0) gives "#ff8000".
std::string cssColour(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r & 0xff, c.g & 0xff, c.b & 0xff);
    return text;
}

// The fonts of the windows: Arial for labels, Fixedsys for the results box,
// each followed by the look-alikes the program falls back on.
constexpr const char* kStyle =
    "@page { size: A4; margin: 14mm; }\n"
    "body { font-family: Arial, 'Liberation Sans', 'DejaVu Sans', sans-serif; font-size: 10pt;"
    " color: #000; background: #fff; margin: 0; }\n"
    "h1 { font-size: 16pt; margin: 0 0 2pt 0; }\n"
    "h2 { font-size: 12pt; margin: 14pt 0 4pt 0; border-bottom: 1px solid #808080; }\n"
    "h3 { font-size: 10.5pt; margin: 10pt 0 3pt 0; }\n"
    "pre { font-family: Fixedsys, 'Liberation Mono', 'DejaVu Sans Mono', monospace;"
    " font-size: 7.5pt; line-height: 1.15; margin: 2pt 0; white-space: pre-wrap; }\n"
    "img { max-width: 100%; height: auto; display: block; margin: 4pt 0; }\n"
    "section { break-inside: avoid-page; }\n"
    "p.left-out { font-style: italic; color: #404040; margin: 2pt 0; }\n"
    "p.date { margin: 0 0 8pt 0; }\n";

} // namespace

// Works byte by byte: every byte other than the four passes through unchanged, so multi-byte UTF-8
// characters survive. A single quote is left as it is, and the attributes in these files are
// written between double quotes.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string preBlock(const std::string& id, const std::string& text) {
    return "<pre id=\"" + htmlEscaped(id) + "\">" + htmlEscaped(text) + "</pre>\n";
}

std::string colouredPreBlock(const std::string& id, const std::string& text,
                             const std::vector<ColouredRange>& ranges) {
    // Positions are counted in code points, the ranges' unit, so a character outside the Basic
    // Multilingual Plane counts once rather than as two UTF-16 units.
    const QList<uint> points = QString::fromStdString(text).toUcs4();
    const auto n = static_cast<std::int64_t>(points.size());
    std::vector<int> colourOf(static_cast<std::size_t>(n), -1);
    // A later range overwrites an earlier one where they overlap. A negative start is clamped to 0
    // and the end is cut at n; e.g. start 5, length 10 over 8 code points colours 5 to 7 only.
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const std::int64_t start = std::max<std::int64_t>(ranges[i].start, 0);
        const std::int64_t end = std::min<std::int64_t>(start + ranges[i].length, n);
        for (std::int64_t k = start; k < end; ++k)
            colourOf[static_cast<std::size_t>(k)] = static_cast<int>(i);
    }
    std::string out = "<pre id=\"" + htmlEscaped(id) + "\">";
    int open = -1;
    for (std::int64_t k = 0; k < n; ++k) {
        const int c = colourOf[static_cast<std::size_t>(k)];
        // Spans change only when the range index changes, so two adjacent ranges with equal
        // colours still get separate spans.
        if (c != open) {
            if (open >= 0) out += "</span>";
            if (c >= 0) {
                const ColouredRange& r = ranges[static_cast<std::size_t>(c)];
                out += "<span style=\"background:" + cssColour(r.background) +
                       (r.whiteText ? ";color:#fff" : "") + "\">";
            }
            open = c;
        }
        const char32_t point = points[static_cast<qsizetype>(k)];
        out += htmlEscaped(QString::fromUcs4(&point, 1).toStdString());
    }
    if (open >= 0) out += "</span>";
    return out + "</pre>\n";
}

std::string pngImage(const QImage& picture, const std::string& alt) {
    QByteArray png;
    QBuffer buffer(&png);
    // Any failure (a null image, the buffer not opening, or PNG encoding) yields an empty string,
    // so the page simply lacks the picture.
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    // The width attribute is the image's pixel width; the style's max-width scales it down on a
    // narrower page.
    return "<img alt=\"" + htmlEscaped(alt) + "\" width=\"" + std::to_string(picture.width()) +
           "\" src=\"data:image/png;base64," + png.toBase64().toStdString() + "\">\n";
}

std::string leftOutLine(const std::string& why) {
    return "<p class=\"left-out\">" + htmlEscaped(why) + "</p>\n";
}

std::string htmlPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           htmlEscaped(title) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

} // namespace velmora::cli
