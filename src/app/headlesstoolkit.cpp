/*
 * Prints each message on standard error, counts it and answers No; an input box returns its
 * default answer.
 */
#include "app/headlesstoolkit.h"

#include <cstdio>

namespace velmora {

Toolkit::Answer HeadlessToolkit::messageBox(const QString& text, Buttons) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    ++messages;
    return Answer::No;
}

QString HeadlessToolkit::inputBox(const QString&, const QString& defaultAnswer) {
    return defaultAnswer;
}

} // namespace velmora
