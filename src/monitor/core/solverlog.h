#pragma once
// Residual histories read from a solver's log, the text any OpenFOAM solver
// prints while it runs. A time step runs from a line "Time = <t>" (a unit may
// follow the number) to the next such line; within it the Initial residual of
// the first solve of each field is taken, which is what solverInfo writes.
// Other lines are skipped: "ExecutionTime = ..." also holds "Time = ", and
// function objects print blocks of their own between the steps. A step is
// stored once the next step starts or the line "End" closes the log, so a log
// cut in the middle of a step holds that step back until more is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A file of this name may be a solver log: "log" or "log.<anything>", such as
// log.simpleFoam or log.pisoFoam.gz. Whether it is one depends on its text.
bool isSolverLogName(std::string_view fileName);

// The title of a field's column: omega as w, as in the exported files.
std::string residualTitle(std::string_view field);

class SolverLogParser {
  public:
    // Parses the complete lines at the start of `text`, the bytes that follow
    // those parsed before; a last line without its line end (CR LF, LF or CR)
    // is left. Returns the bytes taken, up to and including the last line end.
    std::size_t parse(std::string_view text);

    // Room for `steps` stored steps in every series, those of fields still to
    // come included: a long log's series then grow without being moved (fresh
    // memory is costly to touch, and room never written costs nothing).
    void reserveSteps(std::size_t steps);

    // The stored steps: their times, and per field (in order of first solve)
    // the Initial residual in each step, 0 in the steps before the field's
    // first solve and where the residual is not a finite number.
    const std::vector<double>& times() const { return times_; }
    const std::vector<std::string>& fields() const { return fields_; }
    const std::vector<std::vector<double>>& residuals() const { return residuals_; }

    // True once a "Solving for" line was seen, in a step or before the first.
    bool solves() const { return solves_; }
    // The time of the first step, stored or still open.
    std::optional<double> firstTime() const { return firstTime_; }

  private:
    void line(std::string_view l);
    const char* markedLineAt(const char* s, const char* last);
    void solveLine(std::string_view l, std::size_t at);
    void closeStep();

    std::vector<double> times_;
    std::vector<std::string> fields_;
    std::vector<std::vector<double>> residuals_;
    bool solves_ = false;
    std::optional<double> firstTime_;
    std::size_t roomSteps_ = 0;

    // The open step: its time and the first solve of each field in it.
    bool open_ = false;
    double stepTime_ = 0;
    struct Solve {
        std::string field;
        double residual = 0;
    };
    std::vector<Solve> step_;
    std::size_t stepSolves_ = 0; // entries of step_ in use
};

} // namespace velmora
