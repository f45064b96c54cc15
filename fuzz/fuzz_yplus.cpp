// The y+ reader: the input is the file. Its first two bytes choose the chunk
// sizes, the POI set and the blocks of the two-thread read. The streaming
// reader, fed in those chunks, and the file read in the program's blocks and
// in the chosen ones must give bit for bit what the literal line-by-line
// reference gives; the labels and the summary must never show a non-finite number.
#include "fuzzsupport.h"
#include "histogram/core/histogramtext.h"
#include "histogram/core/yplushistogram.h"
#include "histogram/yplusreference.h"

#include <algorithm>

using namespace velmora;
using namespace velmora::fuzz;

namespace {

const PoiValues kPoiSets[] = {
    {0.1f, 1.0f, 8.0f, 20.0f, 30.0f, 300.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {-1.0f, 1e-30f, 1.0f, 1.0f, 3e38f, 3.4e38f},
    {300.0f, 30.0f, 20.0f, 8.0f, 1.0f, 0.1f},
};

void sameOutcome(const HistogramOutcome& got, const Reference& ref, const char* route) {
    check(got.ok() == ref.ok, route);
    if (!ref.ok) {
        check(got.failure && got.failure->message == ref.message, route, ref.message);
        return;
    }
    const char* d = firstDifference(*got.result, ref.r);
    check(d == nullptr, route, d ? d : "");
}

// Blocks of 1 byte to 8 KiB for 1..63, so that an input of a few hundred bytes
// already spans the blocks the two-thread read needs; 0: the program's blocks.
std::size_t blockBytesOf(unsigned b) {
    if (b == 0) return kTwoThreadBlockBytes;
    return std::size_t(1 + (b & 15)) << (3 * (b >> 4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const PoiValues& poi = kPoiSets[data[1] % std::size(kPoiSets)];
    const std::size_t blockBytes = blockBytesOf(data[1] >> 2);
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const Reference ref = referenceHistogram(text, poi);

    std::vector<std::int32_t> progress;
    HistogramParser parser(poi, [&](std::int32_t n) { progress.push_back(n); });
    // Chunks of the chosen size alternate with single bytes, so that a CR LF
    // falls across a chunk boundary at every place.
    for (std::size_t pos = 0, i = 0; pos < text.size(); ++i) {
        const std::size_t n = std::min(i % 2 ? std::size_t(1) : chunk, text.size() - pos);
        parser.feed(text.substr(pos, n));
        pos += n;
    }
    const HistogramOutcome chunked = parser.finish();
    sameOutcome(chunked, ref, "chunked reader differs from the reference");
    if (ref.ok) check(progress == ref.progress, "progress reports differ");

    const std::string& path = writeScratch("yplus.csv", text);
    sameOutcome(computeHistogram(path, poi), ref, "file reader differs from the reference");
    progress.clear();
    const HistogramOutcome blocks = computeHistogram(
        path, poi, [&](std::int32_t n) { progress.push_back(n); }, blockBytes);
    sameOutcome(blocks, ref, "file read in blocks differs from the reference");
    if (ref.ok) check(progress == ref.progress, "progress reports of the blocks differ");

    if (!chunked.ok()) return 0;
    const HistogramResult& r = *chunked.result;
    std::int32_t faces = 0;
    for (auto f : r.rangeFaces)
        faces += f;
    check(faces == r.faceCount && r.faceSum == r.faceCount, "face counts do not add up");

    for (const Separators* sep : {&kDot, &kComma}) {
        const HistogramLabels labels = histogramLabels(r, *sep);
        std::string all = labels.rowsT + labels.areaTotLab + labels.ypAveLab + labels.ypCellAveLab +
                          labels.ypMaxLab + labels.ypMinLab;
        for (const auto& t : labels.numClab)
            all += t;
        for (const auto& t : labels.perSlab)
            all += t;
        for (const auto& t : labels.bar)
            all += t;
        check(!hasNonFiniteText(all), "non-finite number in a label", all);
        for (const auto& line : summaryLines("f.csv", r, *sep))
            check(!hasNonFiniteText(line), "non-finite number in the summary", line);
        const std::string name = summaryFileName("f.csv", labels);
        check(!hasNonFiniteText(name), "non-finite number in the summary name", name);
    }
    return 0;
}
