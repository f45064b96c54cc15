/*
 * Maps positions between a stored text and its document by walking both with one cursor. peek
 * sizes the next character in each, step moves index_, doc_ and stored_ together, and each query
 * steps until its target; no query moves back.
 */
#include "results/ui/storedtextwalker.h"

#include <cstdint>

namespace velmora {

// A CR takes one unit in both; the LF after it takes one QString unit and none in the document. A
// valid surrogate pair is one stored step of two units; a lone surrogate counts as one.
void StoredTextWalker::peek(int& qUnits, int& docUnits) const {
    const QChar c = text_.at(index_);
    const bool hasNext = index_ + 1 < text_.size();
    if (c == QLatin1Char('\n')) {
        // The LF of a CR LF pair shares the CR's paragraph separator.
        const bool afterCr = index_ > 0 && text_.at(index_ - 1) == QLatin1Char('\r');
        qUnits = 1;
        docUnits = afterCr ? 0 : 1;
        return;
    }
    if (c.isHighSurrogate() && hasNext && text_.at(index_ + 1).isLowSurrogate()) {
        qUnits = 2;
        docUnits = 2;
        return;
    }
    qUnits = 1;
    docUnits = 1;
}

void StoredTextWalker::step() {
    int q = 0, d = 0;
    peek(q, d);
    index_ += q;
    doc_ += d;
    ++stored_;
}

int StoredTextWalker::toDocument(std::int32_t p) {
    while (stored_ < p && index_ < text_.size())
        step();
    return doc_;
}

int StoredTextWalker::toIndex(std::int32_t p) {
    while (stored_ < p && index_ < text_.size())
        step();
    return index_;
}

std::int32_t StoredTextWalker::fromDocument(int d) {
    while (index_ < text_.size()) {
        int q = 0, units = 0;
        peek(q, units);
        // Stops before a character that would carry doc_ past d, so a d inside a surrogate pair
        // maps to the pair's start.
        if (doc_ + units > d) break;
        // A zero-width LF at d is stepped over: for "a\r\nb", fromDocument(2) passes the CR and
        // its LF and returns 3.
        if (doc_ == d && units != 0) break;
        step();
    }
    return stored_;
}

QString StoredTextWalker::documentText(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    const int n = static_cast<int>(stored.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < n && stored.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::int32_t StoredTextWalker::storedLength(const QString& stored) {
    StoredTextWalker w(stored);
    // INT32_MAX is never reached, so the walk runs to the end of the text.
    w.toIndex(INT32_MAX);
    return w.stored_;
}

} // namespace velmora
