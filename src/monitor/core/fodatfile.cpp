/*
 * Reads the .dat tables written by OpenFOAM function objects (forces, moments, force coefficients,
 * residuals) into fixed result columns. classifyFoFileName gives a file's role from its name.
 * parseFoHeader takes the last '#' line before the data as the column line and builds an FoLayout
 * mapping each token of a data row to a result column: 0 for the time, -1 for none. parseFoRows
 * then writes rows from a byte offset into the caller's arrays. countFoRows, offsetAfterFoRows and
 * firstFoTime walk the same lines without storing values. A line counts only once its LF is there.
 */
#include "monitor/core/fodatfile.h"

#include "common/core/exactdecimal.h"
#include "monitor/core/resultfile.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

// Field separators of a data row: blanks, tabs and the parentheses of vectors.
// A CR before the LF is a blank; only LF ends a line, as OpenFOAM writes them.
bool isSep(char c) {
    return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '\r';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty fields are dropped: "  a\t b " gives a and b.
std::vector<std::string_view> splitBlanks(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !isBlank(s[i]))
            ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// A header name without the parentheses that open or close a vector around it:
// "(total_x" and "total_z)" give total_x and total_z; "Cd(f)" stays.
std::string_view stripVectorParens(std::string_view t) {
    if (!t.empty() && t.front() == '(') t.remove_prefix(1);
    if (!t.empty() && t.back() == ')' && t.find('(') == std::string_view::npos) t.remove_suffix(1);
    return t;
}

int axisOf(char c) {
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
}

// The three numbers of "(x y z)" after the first ":" of a header line.
std::optional<std::array<double, 3>> vectorAfterColon(std::string_view line) {
    // "CofR: (1 2 3)" gives {1, 2, 3}. Fewer than three numbers, or a field that is not a finite
    // number, gives nullopt; anything after the third number is ignored.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(colon + 1);
    std::array<double, 3> v{};
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < rest.size() && n < 3) {
        while (i < rest.size() && isSep(rest[i]))
            ++i;
        const std::size_t start = i;
        while (i < rest.size() && !isSep(rest[i]))
            ++i;
        if (i == start) break;
        const auto x = finiteNumber(rest.substr(start, i - start));
        if (!x) return std::nullopt;
        v[n++] = *x;
    }
    if (n != 3) return std::nullopt;
    return v;
}

// The forces quantity that a force.dat or moment.dat column name stands for.
std::optional<ForcesQuantity> forcesQuantityOf(FoFileRole role, std::string_view quantity) {
    if (role == FoFileRole::force) {
        if (quantity == "total") return ForcesQuantity::totalForce;
        if (quantity == "pressure") return ForcesQuantity::pressureForce;
        if (quantity == "viscous") return ForcesQuantity::viscousForce;
    } else if (role == FoFileRole::moment) {
        if (quantity == "pressure") return ForcesQuantity::pressureMoment;
        if (quantity == "viscous") return ForcesQuantity::viscousMoment;
    }
    return std::nullopt;
}

bool layoutFlatForces(const std::vector<std::string_view>& names, FoLayout& l) {
    bool any = false;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::string_view n = stripVectorParens(names[i]);
        const auto us = n.rfind('_');
        // Only names of the form <quantity>_<one letter> go on: "total_x" passes, "total_xy" and
        // "total" do not.
        if (us == std::string_view::npos || us + 2 != n.size()) continue;
        const int axis = axisOf(n[us + 1]);
        const auto quantity = forcesQuantityOf(l.role, n.substr(0, us));
        if (axis < 0) continue;
        // In a force file any <name>_<axis> column marks the layout as known, even one without a
        // result column. In a moment file total columns do not, as forcesQuantityOf maps them
        // nowhere.
        if (l.role == FoFileRole::force || n.substr(0, us) != "total") any = true;
        if (quantity) l.target[i] = forcesColumn(*quantity, axis);
    }
    return any;
}

// "forces(pressure viscous porous) moment(pressure viscous porous)": each group
// is a run of vectors in the data row, in the order the header names them.
bool layoutNestedForces(std::string_view columnLine, FoLayout& l) {
    // Token 0 is the time and each part takes three tokens. For forces(pressure viscous porous)
    // moment(pressure viscous porous), the force parts start at tokens 1, 4 and 7, the moment
    // parts at 10, 13 and 16.
    int token = 1;
    bool any = false;
    for (const std::string_view group :
         {std::string_view("forces("), std::string_view("moment(")}) {
        const auto open = columnLine.find(group);
        // Both groups must be present; otherwise the nested layout is refused and parseFoHeader
        // tries the flat one.
        if (open == std::string_view::npos) return false;
        const auto close = columnLine.find(')', open);
        if (close == std::string_view::npos) return false;
        const auto names =
            splitBlanks(columnLine.substr(open + group.size(), close - open - group.size()));
        const bool moment = group[0] == 'm';
        for (std::size_t i = 0; i < names.size(); ++i, token += 3) {
            const std::string_view q = names[i];
            int col = -1;
            if (q == "pressure")
                col = forcesColumn(moment ? ForcesQuantity::pressureMoment
                                          : ForcesQuantity::pressureForce);
            if (q == "viscous")
                col = forcesColumn(moment ? ForcesQuantity::viscousMoment
                                          : ForcesQuantity::viscousForce);
            if (!moment) {
                const int part = q == "pressure" ? 0 : q == "viscous" ? 1 : q == "porous" ? 2 : -1;
                // The token where each force part starts is kept, so parseFoRows can add the parts
                // to a total; porous feeds the total without a column of its own.
                if (part >= 0) l.totalParts[static_cast<std::size_t>(part)] = token;
            }
            // target grows for every part, named or not, so the tokens after an unknown part keep
            // their place.
            l.target.resize(static_cast<std::size_t>(token) + 3, -1);
            // col stays -1 for porous and for unknown part names, whose tokens stay unmapped.
            if (col > 0) {
                any = true;
                for (int a = 0; a < 3; ++a)
                    l.target[static_cast<std::size_t>(token + a)] = col + a;
            }
        }
    }
    return any;
}

struct CoefficientName {
    std::string_view file;
    std::string_view title;
};
// In the column order of a coefficient result file; "Cm" of older releases is
// the pitching moment.
constexpr CoefficientName coefficientNames[] = {
    {"Cd", "CD"},           {"Cl", "CL"},      {"Cs", "CS"},       {"CmRoll", "CMROLL"},
    {"CmPitch", "CMPITCH"}, {"Cm", "CMPITCH"}, {"CmYaw", "CMYAW"}, {"Cd(f)", "CDF"},
    {"Cd(r)", "CDR"},       {"Cs(f)", "CSF"},  {"Cs(r)", "CSR"},   {"Cl(f)", "CLF"},
    {"Cl(r)", "CLR"}};

bool layoutCoefficients(const std::vector<std::string_view>& names, FoLayout& l) {
    std::vector<std::string_view> present; // result-file titles present, in order
    // The outer loop runs over the known names, so titles follow coefficientNames, not the file.
    // With both CmPitch and Cm present, CmPitch comes first and takes CMPITCH; Cm is then skipped.
    for (const auto& c : coefficientNames) {
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (names[i] != c.file) continue;
            bool dup = false;
            for (const auto t : present)
                dup = dup || t == c.title;
            if (dup) break;
            present.push_back(c.title);
            l.titles.push_back("FORCE_COEFFICIENT_" + std::string(c.title));
            // titles already holds two entries, so the first coefficient found gets column 2.
            l.target[i] = static_cast<int>(l.titles.size()) - 1;
            break;
        }
    }
    return !present.empty();
}

bool layoutResiduals(const std::vector<std::string_view>& names, FoLayout& l) {
    // solverInfo.dat names each field's initial residual X_initial; residuals.dat
    // names the fields themselves.
    bool solverInfo = false;
    // One name ending in _initial marks the file as solverInfo; then only such names are taken,
    // and the other columns stay unmapped.
    for (const auto n : names)
        solverInfo = solverInfo || n.ends_with("_initial");
    std::vector<std::pair<std::string, std::size_t>> fields; // title, token
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::string_view n = stripVectorParens(names[i]);
        if (solverInfo) {
            if (!n.ends_with("_initial")) continue;
            n.remove_suffix(std::string_view("_initial").size());
        }
        if (n.empty()) continue;
        fields.emplace_back(n == "omega" ? std::string("w") : std::string(n), i);
    }
    // p first, then Ux, Uy, Uz, then the others in file order.
    const auto rank = [](const std::string& t) {
        return t == "p" ? 0 : t == "Ux" ? 1 : t == "Uy" ? 2 : t == "Uz" ? 3 : 4;
    };
    // Five passes place the titles by rank: fields k, p, Ux in file order give titles p, Ux, k,
    // each token pointing at its title's index.
    for (int r = 0; r <= 4; ++r) {
        for (const auto& [title, token] : fields) {
            if (rank(title) != r) continue;
            l.titles.push_back(title);
            l.target[token] = static_cast<int>(l.titles.size()) - 1;
        }
    }
    return !fields.empty();
}

// Start of the next line after the one that starts at p (end when it has none).
const char* lineAfter(const char* p, const char* end) {
    // With no further LF the line runs to end.
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return nl ? static_cast<const char*>(nl) + 1 : end;
}

// A complete line that holds data: it has a line end and is neither blank nor a comment.
bool isDataLine(const char* p, const char* lineEnd) {
    while (p != lineEnd && isBlank(*p))
        ++p;
    // The first non-blank byte decides: '#' marks a comment, a line end a blank line.
    return p != lineEnd && *p != '#' && *p != '\n';
}

} // namespace

std::optional<FoFileName> classifyFoFileName(std::string_view name) {
    // A trailing _<number> is the appended time and is cut from the stem, so force_0.5.dat gives
    // force with 0.5. A non-number such as forces_x stays in the stem and is not recognised.
    if (!name.ends_with(".dat")) return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - 4);
    std::optional<double> appended;
    if (const auto us = stem.rfind('_'); us != std::string_view::npos) {
        if (const auto t = finiteNumber(stem.substr(us + 1))) {
            appended = t;
            stem = stem.substr(0, us);
        }
    }
    FoFileRole role;
    if (stem == "force")
        role = FoFileRole::force;
    else if (stem == "moment" || stem == "moments")
        role = FoFileRole::moment;
    else if (stem == "forces")
        role = FoFileRole::forcesNested;
    else if (stem == "coefficient" || stem == "forceCoeffs")
        role = FoFileRole::coefficient;
    else if (stem == "solverInfo" || stem == "residuals")
        role = FoFileRole::residual;
    else
        return std::nullopt;
    return FoFileName{role, appended};
}

const std::vector<std::string>& forcesTitles() {
    // Built once, on first use: the two leading entries, then _X, _Y and _Z for each title in
    // forcesQuantityTitles.
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t{"", "Time (s)"};
        for (const std::string_view q : forcesQuantityTitles)
            for (const char* a : {"_X", "_Y", "_Z"})
                t.push_back(std::string(q) + a);
        return t;
    }();
    return titles;
}

FoHeader parseFoHeader(std::string_view text, FoFileRole role, const std::string& fileName) {
    FoHeader h;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::string_view columnLine;
    std::optional<std::array<double, 3>> cofr;
    const char* p = begin;
    while (p != end) {
        const char* next = lineAfter(p, end);
        const char* q = p;
        while (q != next && isBlank(*q))
            ++q;
        // The header ends at the first line whose first non-blank byte is neither '#' nor a line
        // end; dataStart then points at that line.
        if (q != next && *q != '#' && *q != '\n') break;               // the first data line
        // A last line with no LF is left alone, so a header line still being written is not taken
        // for the column line.
        if (next == end && (next == begin || next[-1] != '\n')) break; // still being written
        if (q != next && *q == '#') {
            std::string_view content(q + 1, static_cast<std::size_t>(next - q - 1));
            while (!content.empty() && (isBlank(content.front()) || content.front() == '\n'))
                content.remove_prefix(1);
            while (!content.empty() && (isBlank(content.back()) || content.back() == '\n'))
                content.remove_suffix(1);
            if (content.starts_with("CofR")) cofr = vectorAfterColon(content);
            // Each non-empty comment line replaces the one before, so the column line is the last
            // '#' line before the data.
            if (!content.empty()) columnLine = content;
        }
        p = next;
    }
    h.dataStart = static_cast<std::size_t>(p - begin);

    const auto names = splitBlanks(columnLine);
    if (names.empty() || names[0] != "Time") {
        h.message = fileName + " has no column line (a last \"#\" line beginning with \"Time\") "
                               "before its data, so it is not function-object output I can read";
        return h;
    }

    FoLayout l;
    l.role = role;
    // Every token starts unmapped except token 0, the time.
    l.target.assign(names.size(), -1);
    l.target[0] = 0;
    bool known = false;
    switch (role) {
    case FoFileRole::force:
    case FoFileRole::moment:
        l.titles = forcesTitles();
        known = layoutFlatForces(names, l);
        break;
    case FoFileRole::forcesNested:
        l.titles = forcesTitles();
        known = layoutNestedForces(columnLine, l);
        if (!known) { // a forces.dat in the flat layout of force.dat
            l.role = FoFileRole::force;
            // The nested attempt may have grown target, so it is reset before the flat layout
            // runs.
            l.target.assign(names.size(), -1);
            l.target[0] = 0;
            known = layoutFlatForces(names, l);
        }
        break;
    case FoFileRole::coefficient:
        l.titles = {"", "Time (s)"};
        known = layoutCoefficients(names, l);
        break;
    case FoFileRole::residual:
        l.titles = {"", "Time (s)"};
        known = layoutResiduals(names, l);
        break;
    }
    if (!known) {
        h.message = fileName + " names no column I know in its column line \"" +
                    std::string(columnLine) + "\"";
        return h;
    }
    // Without a CofR line the layout keeps its own default cofr.
    if (cofr) l.cofr = *cofr;
    h.layout = std::move(l);
    return h;
}

FoRowsParsed parseFoRows(std::string_view text, std::size_t from, const FoLayout& layout,
                         const FoRowSink& sink, std::int64_t firstRow, std::int64_t maxRows,
                         const Separators& sep) {
    FoRowsParsed out;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
    const int* const target = layout.target.data();
    const int tokens = static_cast<int>(layout.target.size());
    double* const* const column = sink.column.data();
    const int columns = static_cast<int>(sink.column.size());
    const bool forceRole =
        layout.role == FoFileRole::force || layout.role == FoFileRole::forcesNested;
    const bool nested = layout.role == FoFileRole::forcesNested;
    // A total component is the sum of the parts present, pressure + viscous + porous.
    constexpr int position = forcesColumn(ForcesQuantity::position);
    constexpr int total = forcesColumn(ForcesQuantity::totalForce);
    // The starting tokens of the pressure, viscous and porous force parts; a value below 1 means
    // the part is absent.
    int partOf[3] = {layout.totalParts[0], layout.totalParts[1], layout.totalParts[2]};

    std::int64_t r = firstRow;
    // Rows are stored from index firstRow on, at most maxRows of them. out.consumed stays just
    // past the last line taken in full, so a later call can resume there.
    while (p != end && out.rows < maxRows) {
        const char* q = p;
        while (q != end && isBlank(*q))
            ++q;
        if (q == end) break;
        if (*q == '#' || *q == '\n') { // comment or blank line
            const void* nl = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
            // A comment line without its LF stops the parse, leaving it for a later call.
            if (!nl) break;
            p = static_cast<const char*>(nl) + 1;
            out.consumed = static_cast<std::size_t>(p - begin);
            continue;
        }
        double parts[3][3] = {};
        int i = 0;
        for (;;) {
            while (q != end && isSep(*q))
                ++q;
            if (q == end || *q == '\n') break;
            const int t = i < tokens ? target[i] : -1;
            // In the nested layout every token after the time is read, mapped or not, since the
            // parts feed the totals.
            const bool inPart = nested && i >= 1;
            if (t < 0 && !inPart) {
                while (q != end && !isSep(*q) && *q != '\n')
                    ++q;
                ++i;
                continue;
            }
            double v = 0;
            const char* e = nullptr;
            if (*q == '-' || isDigit(*q) || *q == '.') {
                // The plain decimals solvers write by the exact shortcut, the rest
                // by from_chars; "-inf" and "-nan" read through from_chars, they
                // go the literal route like any other word.
                const char* r = decimalOrFromChars(q, end, v);
                if (r && !std::isfinite(v)) r = nullptr;
                // A number must end at a separator or a line end: a token such as "1.5e" is read
                // whole as a literal below.
                if (r && (r == end || isSep(*r) || *r == '\n')) e = r;
            }
            if (!e) {
                e = q;
                while (e != end && !isSep(*e) && *e != '\n')
                    ++e;
                v = resultFieldValueLiteral(std::string_view(q, static_cast<std::size_t>(e - q)),
                                            sep);
            }
            if (t == 0) {
                if (sink.time) sink.time[r] = v;
            } else if (t > 0 && t < columns && column[t]) {
                column[t][r] = v;
            }
            if (inPart) {
                for (int k = 0; k < 3; ++k)
                    if (partOf[k] >= 1 && i >= partOf[k] && i < partOf[k] + 3)
                        parts[k][i - partOf[k]] = v;
            }
            q = e;
            ++i;
        }
        if (q == end) break; // no line end yet: the row may be incomplete
        // Mapped tokens that the line did not reach are set to 0, so a short row leaves no stale
        // values in its columns.
        for (int k = i; k < tokens; ++k) {
            const int t = target[k];
            if (t == 0) {
                if (sink.time) sink.time[r] = 0;
            } else if (t > 0 && t < columns && column[t]) {
                column[t][r] = 0;
            }
        }
        if (forceRole) {
            // Each force row gets the layout's cofr in its position columns, the same vector in
            // every row.
            for (int a = 0; a < 3; ++a)
                if (columns > position + a && column[position + a])
                    column[position + a][r] = layout.cofr[a];
            if (nested) {
                for (int a = 0; a < 3; ++a)
                    if (columns > total + a && column[total + a]) {
                        // Parts near the largest double can add up beyond it: such a
                        // total does not read, as a field beyond it does not.
                        const double sum = parts[0][a] + parts[1][a] + parts[2][a];
                        column[total + a][r] = std::isfinite(sum) ? sum : 0.0;
                    }
            }
        }
        ++r;
        ++out.rows;
        // q is on the LF here, so p moves to the start of the next line.
        p = q + 1;
        out.consumed = static_cast<std::size_t>(p - begin);
    }
    return out;
}

// Counts only complete data lines: a last line with no LF is not counted, just as parseFoRows
// leaves it unread.
std::int64_t countFoRows(std::string_view text, std::size_t from) {
    const char* const end = text.data() + text.size();
    std::int64_t n = 0;
    for (const char* p = text.data() + from; p != end;) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!nl) break;
        const char* lineEnd = static_cast<const char*>(nl);
        if (isDataLine(p, lineEnd)) ++n;
        p = lineEnd + 1;
    }
    return n;
}

// With rows = 2 over "#c\n1 a\n2 b\n3 c\n" from 0, the comment and two data lines are passed and
// the offset of "3 c" is returned. With fewer complete data lines, the offset after the last
// complete line is returned.
std::size_t offsetAfterFoRows(std::string_view text, std::size_t from, std::int64_t rows) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
    for (std::int64_t n = 0; n < rows && p != end;) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!nl) break;
        const char* lineEnd = static_cast<const char*>(nl);
        if (isDataLine(p, lineEnd)) ++n;
        p = lineEnd + 1;
    }
    return static_cast<std::size_t>(p - begin);
}

std::optional<double> firstFoTime(std::string_view text, std::size_t from) {
    const char* const end = text.data() + text.size();
    for (const char* p = text.data() + from; p != end;) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!nl) return std::nullopt;
        const char* lineEnd = static_cast<const char*>(nl);
        if (isDataLine(p, lineEnd)) {
            // Leading blanks and parentheses are skipped and the first field is read; if it is not
            // a finite number, nullopt is returned without looking at later lines.
            while (isSep(*p))
                ++p;
            const char* e = p;
            while (e != lineEnd && !isSep(*e))
                ++e;
            return finiteNumber(std::string_view(p, static_cast<std::size_t>(e - p)));
        }
        p = lineEnd + 1;
    }
    return std::nullopt;
}

} // namespace velmora
