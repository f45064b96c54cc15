#pragma once
// The y+ histogram as its definition reads: whole lines, the first comma, the
// lenient reader on each side, sums in file order. Plain C++ so that both the
// reader's tests and its fuzz target compare the streaming reader with it.

#include "common/core/numbertext.h"
#include "common/core/textfile.h"
#include "histogram/core/yplushistogram.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct Reference {
    bool ok = true;
    std::string message;
    HistogramResult r;
    std::vector<std::int32_t> progress;
};

inline Reference referenceHistogram(std::string_view text, const PoiValues& poi) {
    Reference ref;
    const auto lines = splitLines(text);
    const std::string header = lines.empty() ? std::string() : lines[0];
    if (header != "yPlus,Area" && header != "yPlus [-],Area") {
        ref.ok = false;
        ref.message = wrongHeaderMessage(header);
        return ref;
    }
    HistogramResult& r = ref.r;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::int32_t n = ++r.faceCount;
        const auto comma = lines[i].find(',');
        if (comma == std::string::npos) {
            ref.ok = false;
            ref.message = missingCommaMessage(n);
            return ref;
        }
        const double y = leadingNumber(std::string_view(lines[i]).substr(0, comma));
        const double a = leadingNumber(std::string_view(lines[i]).substr(comma + 1));
        r.yPlusSum += y;
        r.areaTotal += a;
        r.yPlusAreaSum += y * a;
        if (y > r.yPlusMax) r.yPlusMax = y;
        if (y < r.yPlusMin) r.yPlusMin = y;
        int k = 0;
        while (k < 6 && !(static_cast<double>(poi[static_cast<std::size_t>(k)]) > y))
            ++k;
        r.rangeArea[static_cast<std::size_t>(k)] += a;
        r.rangeFaces[static_cast<std::size_t>(k)] += 1;
        r.rangeYPlusArea[static_cast<std::size_t>(k)] += y * a;
        if (n % 10000 == 0) ref.progress.push_back(n);
    }
    for (std::size_t k = 0; k < 7; ++k)
        r.rangeAreaTotal += r.rangeArea[k];
    for (std::size_t k = 0; k < 7; ++k) {
        if (r.rangeArea[k] > 0)
            r.rangeMeanYPlus[k] = static_cast<float>(r.rangeYPlusArea[k] / r.rangeArea[k]);
        // A share exists only of a finite total other than 0, and is itself finite.
        if (r.rangeAreaTotal != 0 && std::isfinite(r.rangeAreaTotal)) {
            const double share = r.rangeArea[k] / r.rangeAreaTotal;
            if (std::isfinite(share)) r.rangeShare[k] = static_cast<float>(share);
        }
        r.shareSum += r.rangeShare[k];
        r.faceSum += r.rangeFaces[k];
    }
    return ref;
}

// The name of the first field in which two results differ, bit for bit (a NaN
// equals the same NaN); nullptr when they are the same.
inline const char* firstDifference(const HistogramResult& a, const HistogramResult& b) {
    auto same = [](auto x, auto y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (a.faceCount != b.faceCount) return "faceCount";
    if (!same(a.areaTotal, b.areaTotal)) return "areaTotal";
    if (!same(a.yPlusSum, b.yPlusSum)) return "yPlusSum";
    if (!same(a.yPlusAreaSum, b.yPlusAreaSum)) return "yPlusAreaSum";
    if (!same(a.yPlusMin, b.yPlusMin)) return "yPlusMin";
    if (!same(a.yPlusMax, b.yPlusMax)) return "yPlusMax";
    if (!same(a.rangeAreaTotal, b.rangeAreaTotal)) return "rangeAreaTotal";
    for (std::size_t k = 0; k < 7; ++k) {
        if (a.rangeFaces[k] != b.rangeFaces[k]) return "rangeFaces";
        if (!same(a.rangeArea[k], b.rangeArea[k])) return "rangeArea";
        if (!same(a.rangeYPlusArea[k], b.rangeYPlusArea[k])) return "rangeYPlusArea";
        if (!same(a.rangeShare[k], b.rangeShare[k])) return "rangeShare";
        if (!same(a.rangeMeanYPlus[k], b.rangeMeanYPlus[k])) return "rangeMeanYPlus";
    }
    if (!same(a.shareSum, b.shareSum)) return "shareSum";
    if (a.faceSum != b.faceSum) return "faceSum";
    return nullptr;
}

} // namespace velmora
