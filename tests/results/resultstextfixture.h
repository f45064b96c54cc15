#pragma once
// A real results text: a small generated resid file of four columns run
// through the results header, the stability analysis and the results table.

#include "monitor/core/resultsheader.h"
#include "monitor/core/resultstable.h"
#include "stability/core/stability.h"

#include <QString>

#include <cmath>
#include <string>

namespace velmora {

struct ResultsTextFixture {
    MonitorData data;
    ResultsTableText table;

    // `stem` may hold any characters: positions count code points.
    explicit ResultsTextFixture(const std::string& stem = "residuals") {
        const Separators sep{".", ","};
        data.csvKind = DataKind::residuals;
        data.columnCount = 5;
        data.columnTitles = {"", "Time (s)", "Ux", "Uy", "pressure", "k"};
        data.rowCount = 1200;
        data.csvStem = stem;
        data.csvFileDate = "01/02/2024 10:30:00";
        data.rawSeries.reset(data.columnCount);
        for (int k = 1; k <= data.columnCount; ++k) {
            data.rawSeries.sizeColumn(k, data.rowCount);
            auto& col = data.rawSeries.column(k);
            // Each column settles at its own pace, so the cells fill different bands.
            const double tau = 40.0 * k;
            for (int r = 1; r <= data.rowCount; ++r)
                col[static_cast<std::size_t>(r)] =
                    k == 1 ? r : 1.5 * k + 3.0 * std::exp(-r / tau) * std::sin(r / 9.0);
        }
        const MonitorBoxTexts boxes{"50", "200", {"1", "2", "4", "8", "16"}};
        DoResultsHeader(data, boxes, sep);
        const auto thresholds = BandThresholds::fromBoxTexts(boxes.ranges, sep);
        runStabilityAnalysis(data, sep, *thresholds);
        table = writeResultsTable(data, firstAnalysedColumn(data.csvKind, data.columnCount),
                                  lastAnalysedColumn(data.csvKind, data.columnCount),
                                  data.headerLength, 0);
    }

    QString header() const { return QString::fromStdString(data.headerText); }
    QString tableText() const { return QString::fromStdString(table.text); }
};

} // namespace velmora
