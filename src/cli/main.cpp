#include "cli/clicommon.h"
#include "cli/clihelp.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

bool isHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// The help of a command when any of its arguments asks for it.
bool asksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (isHelp(argv[i])) return true;
    return false;
}

void put(const std::string& text, std::FILE* out) {
    std::fwrite(text.data(), 1, text.size(), out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::cli;
    // The help and the version need nothing of Qt: they are answered first.
    if (argc >= 2 && isHelp(argv[1])) {
        put(fullHelp(), stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        put(versionText() + "\n", stdout);
        return 0;
    }
    if (argc >= 2 && asksForHelp(argc, argv) && !commandUsage(argv[1]).empty()) {
        put(commandHelp(argv[1]), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        put(allUsage(), stderr);
        return 2;
    }
    const char* cmd = argv[1];
    if (std::strcmp(cmd, "histogram") == 0) return runHistogram(argc - 2, argv + 2);
    if (std::strcmp(cmd, "meshlog") == 0) return runMeshlog(argc - 2, argv + 2);
    if (std::strcmp(cmd, "analyze") == 0) return runAnalyze(argc - 2, argv + 2);
    if (std::strcmp(cmd, "watch") == 0) return runWatch(argc - 2, argv + 2);
    if (std::strcmp(cmd, "plot") == 0) return runPlot(argc - 2, argv + 2);
    if (std::strcmp(cmd, "report") == 0) return runReport(argc - 2, argv + 2);
    put(allUsage(), stderr);
    return 2;
}
