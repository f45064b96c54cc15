// Reads the residuals of solver logs into a data set, as `velmora-cli analyze`
// does before its analysis, and prints the rows and columns: the reader alone
// as a whole process, for timing against `wc -l` of the same file.
// Usage: tool_solverlog_read LOG...
#include "monitor/core/solverlogsource.h"
#include "series/core/monitordata.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("Usage: tool_solverlog_read LOG...\n", stderr);
        return 2;
    }
    velmora::SolverLogSource source(std::vector<std::string>(argv + 1, argv + argc), "log");
    velmora::MonitorData data;
    const velmora::SourceReadResult r = source.read(data);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 1;
    }
    std::printf("%d rows, %d columns\n", data.rowCount, static_cast<int>(data.columnCount));
    return 0;
}
