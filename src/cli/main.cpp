#include "cli/clicommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace velmora::cli {

Separators systemSeparators() {
    const QLocale loc = QLocale::system();
    return {loc.decimalPoint().toStdString(), loc.groupSeparator().toStdString()};
}

std::string programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QDir::separator())
        .toStdString();
}

} // namespace velmora::cli

namespace {

void usage(std::FILE* out) {
    std::fputs("Usage:\n"
               "  velmora-cli histogram FILE [--poi P1 P2 P3 P4 P5 P6]\n"
               "  velmora-cli meshlog FILE [--most N]\n"
               "  velmora-cli analyze FILE [--ma N] [--orsi N] [--pct A B C D E] [--colours]\n"
               "      FILE: a result export (.csv), or OpenFOAM function-object output:\n"
               "      a .dat file, a function-object folder or a case folder\n"
               "  velmora-cli watch CASE [--every SECONDS] [--ma N] [--orsi N] [--pct A B C D E]\n"
               "                    [--out FILE] [--until-band K]\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const char* cmd = argv[1];
    if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0) {
        usage(stdout);
        return 0;
    }
    if (std::strcmp(cmd, "histogram") == 0) return velmora::cli::runHistogram(argc - 2, argv + 2);
    if (std::strcmp(cmd, "meshlog") == 0) return velmora::cli::runMeshlog(argc - 2, argv + 2);
    if (std::strcmp(cmd, "analyze") == 0) return velmora::cli::runAnalyze(argc - 2, argv + 2);
    if (std::strcmp(cmd, "watch") == 0) return velmora::cli::runWatch(argc - 2, argv + 2);
    usage(stderr);
    return 2;
}
