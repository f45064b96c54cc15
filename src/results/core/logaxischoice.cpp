/*
 * Decides per source whether the results plot's vertical axis is in decades. logAxisByDefault
 * picks the starting choice from the data's format. LogAxisChoices keeps the user's switches per
 * source and returns the current choice unchanged while the same source stays shown.
 */
#include "results/core/logaxischoice.h"

namespace velmora {

bool logAxisByDefault(const MonitorData& data) {
    switch (data.sourceFormat) {
    case SourceFormat::solverLog:
        return true;
    case SourceFormat::functionObjects:
        return data.csvKind == DataKind::residuals;
    case SourceFormat::csvExport:
        return false;
    }
    return false;
}

LogAxisSource logAxisSourceOf(const MonitorData& data) {
    return {&data, data.csvFileName};
}

bool LogAxisChoices::axisFor(const LogAxisSource& source, bool current, bool byDefault) {
    if (shown_ == source) return current;
    shown_ = source;
    const auto it = choices_.find(source);
    return it != choices_.end() ? it->second : byDefault;
}

void LogAxisChoices::remember(const LogAxisSource& source, bool inDecades) {
    choices_[source] = inDecades;
}

} // namespace velmora
