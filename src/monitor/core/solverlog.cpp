#include "monitor/core/solverlog.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

} // namespace

bool isSolverLogName(std::string_view fileName) {
    return fileName == "log" || (fileName.starts_with("log.") && fileName.size() > 4);
}

std::string residualTitle(std::string_view field) {
    return field == "omega" ? std::string("w") : std::string(field);
}

std::size_t SolverLogParser::parse(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    std::size_t taken = 0;
    // A CR ends a line too (CR LF, or a CR alone); logs seldom hold one, so
    // lines are searched for it only when the text has one.
    const bool crs = std::memchr(begin, '\r', text.size()) != nullptr;
    // The next 'S' of the text, found by one long search rather than one per
    // line: only a line holding one can be a "Solving for" line.
    const char* nextS = begin;
    while (p < end) {
        const auto* nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = nl ? nl : end;
        const auto* cr =
            crs ? static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)))
                : nullptr;
        if (cr)
            stop = cr;
        else if (!nl)
            break; // the last line, still being written
        if (nextS && nextS < p)
            nextS =
                static_cast<const char*>(std::memchr(p, 'S', static_cast<std::size_t>(end - p)));
        line(std::string_view(p, static_cast<std::size_t>(stop - p)), nextS && nextS < stop);
        p = stop + 1;
        taken = static_cast<std::size_t>(p - begin);
    }
    return taken;
}

void SolverLogParser::line(std::string_view l, bool holdsS) {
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
    if (!holdsS) return;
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
            residuals_.emplace_back(row + 1, 0.0);
        }
        residuals_[f][row] = s.residual;
    }
    stepSolves_ = 0;
}

} // namespace velmora
