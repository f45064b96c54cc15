#include "monitor/core/solverlog.h"

#include "platform/core/cpu.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && defined(__GNUC__)
#define VELMORA_MARK_SCAN_X86 1
#include <immintrin.h>
#else
#define VELMORA_MARK_SCAN_X86 0
#endif

namespace velmora {

namespace {

constexpr std::string_view timeStart = "Time = ";
constexpr std::string_view solvingFor = "Solving for ";
constexpr std::string_view initialResidual = "Initial residual = ";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The number at the start of `s`, if it is a finite one; `rest` what follows it.
std::optional<double> leadingFinite(std::string_view s, std::string_view& rest) {
    double v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b; // from_chars takes no plus sign
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    rest = std::string_view(r.ptr, static_cast<std::size_t>(e - r.ptr));
    return v;
}

// The time of a line "Time = <t>", optionally followed by a unit ("s");
// nullopt for a line of any other shape.
std::optional<double> stepTime(std::string_view l) {
    if (!l.starts_with(timeStart)) return std::nullopt;
    std::string_view rest;
    const auto t = leadingFinite(trimmed(l.substr(timeStart.size())), rest);
    if (!t) return std::nullopt;
    for (const char c : trimmed(rest))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
    return t;
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The first line end in [p, last), which holds one.
const char* lineEndIn(const char* p, const char* last) {
    const auto n = static_cast<std::size_t>(last - p);
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', n));
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', nl ? static_cast<std::size_t>(nl - p) : n));
    return cr ? cr : nl;
}

// A byte that may start a marker: an 'S' with an 'f' eight bytes on (as in
// "Solving for "), or a line end followed by 'T' or 'E' (a line "Time = ..."
// or "End"). A few other bytes pass too (a tab before 'T', "Sum of forces"
// has none, others are rare); the caller checks each one found.
bool mayMark(const char* q, const char* last) {
    if (*q == 'S') return last - q > 8 && q[8] == 'f';
    return (*q | 7) == 0x0f && last - q > 1 && (q[1] == 'T' || q[1] == 'E');
}

const char* nextMarkTail(const char* p, const char* last) {
    for (; p != last; ++p)
        if (mayMark(p, last)) return p;
    return nullptr;
}

#if VELMORA_MARK_SCAN_X86
// The same test on 32 or 16 bytes at once; each step reads 8 bytes beyond its own.
__attribute__((target("avx2"))) const char* nextMarkAvx2(const char* p, const char* last) {
    const __m256i S = _mm256_set1_epi8('S'), f = _mm256_set1_epi8('f');
    const __m256i T = _mm256_set1_epi8('T'), E = _mm256_set1_epi8('E');
    const __m256i seven = _mm256_set1_epi8(7), lineEnds = _mm256_set1_epi8(0x0f);
    for (; last - p >= 40; p += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i later = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
        const __m256i solving =
            _mm256_and_si256(_mm256_cmpeq_epi8(a, S), _mm256_cmpeq_epi8(later, f));
        const __m256i startsTE = _mm256_and_si256(
            _mm256_cmpeq_epi8(_mm256_or_si256(a, seven), lineEnds),
            _mm256_or_si256(_mm256_cmpeq_epi8(next, T), _mm256_cmpeq_epi8(next, E)));
        const auto hits =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(solving, startsTE)));
        if (hits) return p + std::countr_zero(hits);
    }
    return nextMarkTail(p, last);
}

const char* nextMarkSse2(const char* p, const char* last) {
    const __m128i S = _mm_set1_epi8('S'), f = _mm_set1_epi8('f');
    const __m128i T = _mm_set1_epi8('T'), E = _mm_set1_epi8('E');
    const __m128i seven = _mm_set1_epi8(7), lineEnds = _mm_set1_epi8(0x0f);
    for (; last - p >= 24; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        const __m128i solving = _mm_and_si128(_mm_cmpeq_epi8(a, S), _mm_cmpeq_epi8(later, f));
        const __m128i startsTE =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, seven), lineEnds),
                          _mm_or_si128(_mm_cmpeq_epi8(next, T), _mm_cmpeq_epi8(next, E)));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(solving, startsTE)));
        if (hits) return p + std::countr_zero(hits);
    }
    return nextMarkTail(p, last);
}
#endif

// The first byte in [p, last) that may start a marker, or null.
const char* nextMarkIn(const char* p, const char* last) {
#if VELMORA_MARK_SCAN_X86
    static const bool avx2 = platform::cpuHasAvx2();
    return avx2 ? nextMarkAvx2(p, last) : nextMarkSse2(p, last);
#else
    return nextMarkTail(p, last);
#endif
}

} // namespace

bool isSolverLogName(std::string_view fileName) {
    return fileName == "log" || (fileName.starts_with("log.") && fileName.size() > 4);
}

std::string residualTitle(std::string_view field) {
    return field == "omega" ? std::string("w") : std::string(field);
}

std::size_t SolverLogParser::parse(std::string_view text) {
    const char* const begin = text.data();
    const char* last = begin + text.size(); // one past the last line end
    while (last != begin && !isLineEnd(last[-1]))
        --last; // the last line, still being written, waits for its end
    if (last == begin) return 0;
    // Only three kinds of line matter, and each shows by a marker: a line
    // starting with "Time = " or "End", and a line holding "Solving for ".
    // The text is searched for those markers at once; the lines between them
    // are never looked at one by one.
    const char* p = begin;
    if (*p == 'T' || *p == 'E') p = markedLineAt(p, last);
    while (p != last) {
        const char* m = nextMarkIn(p, last);
        if (!m) break;
        if (*m == 'S') {
            p = m + 1;
            if (static_cast<std::size_t>(last - m) > solvingFor.size() &&
                std::memcmp(m, solvingFor.data(), solvingFor.size()) == 0) {
                // The first "Solving for " of its line: the scan went through
                // the line's start, and a line marked there is done already.
                const char* e = lineEndIn(m, last);
                solveLine(std::string_view(m, static_cast<std::size_t>(e - m)), 0);
                p = e;
            }
        } else {
            p = isLineEnd(*m) ? markedLineAt(m + 1, last) : m + 1;
        }
    }
    return static_cast<std::size_t>(last - begin);
}

// A line starting at `s` that begins as a step's line or "End" is read whole;
// returns where the search goes on: at its line end (the next line starts there),
// or at `s`.
const char* SolverLogParser::markedLineAt(const char* s, const char* last) {
    const std::string_view head(
        s, std::min<std::size_t>(static_cast<std::size_t>(last - s), timeStart.size()));
    if (!head.starts_with(timeStart) && !head.starts_with("End")) return s;
    const char* e = lineEndIn(s, last);
    line(std::string_view(s, static_cast<std::size_t>(e - s)));
    return e;
}

void SolverLogParser::line(std::string_view l) {
    if (l.empty()) return;
    if (l.front() == 'T') {
        if (const auto t = stepTime(l)) {
            closeStep();
            open_ = true;
            stepTime_ = *t;
            if (!firstTime_) firstTime_ = t;
            return;
        }
    } else if (l.front() == 'E' && trimmed(l) == "End") {
        closeStep();
        return;
    }
    const std::size_t at = l.find(solvingFor);
    if (at != std::string_view::npos) solveLine(l, at);
}

// "<solver>:  Solving for <field>, Initial residual = <r>, Final residual = ..."
void SolverLogParser::solveLine(std::string_view l, std::size_t at) {
    std::string_view rest = l.substr(at + solvingFor.size());
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return; // "Solving for fluid region ..."
    const std::string_view field = trimmed(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
    const std::size_t ir = rest.find(initialResidual);
    if (field.empty() || ir == std::string_view::npos) return;
    rest = trimmed(rest.substr(ir + initialResidual.size()));
    if (!rest.empty() && rest.front() == '(') return; // a coupled vector solve: not one field
    solves_ = true;
    if (!open_) return;
    for (std::size_t i = 0; i < stepSolves_; ++i)
        if (step_[i].field == field) return; // only the first solve of a field counts
    std::string_view after;
    const double r = leadingFinite(rest, after).value_or(0.0);
    if (stepSolves_ == step_.size()) step_.emplace_back();
    step_[stepSolves_].field.assign(field);
    step_[stepSolves_].residual = r;
    ++stepSolves_;
}

void SolverLogParser::reserveSteps(std::size_t steps) {
    roomSteps_ = std::max(roomSteps_, steps);
    times_.reserve(roomSteps_);
    for (auto& column : residuals_)
        column.reserve(roomSteps_);
}

void SolverLogParser::closeStep() {
    if (!open_) return;
    open_ = false;
    const std::size_t row = times_.size();
    times_.push_back(stepTime_);
    for (auto& column : residuals_)
        column.push_back(0.0);
    for (std::size_t i = 0; i < stepSolves_; ++i) {
        const Solve& s = step_[i];
        std::size_t f = 0;
        while (f < fields_.size() && fields_[f] != s.field)
            ++f;
        if (f == fields_.size()) {
            fields_.push_back(s.field);
            residuals_.emplace_back();
            residuals_.back().reserve(std::max(roomSteps_, row + 1));
            residuals_.back().assign(row + 1, 0.0);
        }
        residuals_[f][row] = s.residual;
    }
    stepSolves_ = 0;
}

} // namespace velmora
