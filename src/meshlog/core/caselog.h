#pragma once
// The snappyHexMesh log of a case, read from the case folder in place of a
// paste: of the files log.snappyHexMesh* (plain or gzip), the newest that holds
// a table of the layers obtained, from the start of its last such table (a log
// of several layer passes holds one table per pass).

#include "common/core/fileaccess.h"

#include <string>

namespace velmora {

struct CaseMeshLog {
    std::string path;    // the log chosen; empty when none holds a layer table
    std::string text;    // its text from its last table's heading on (CR LF)
    std::string message; // why there is no text: no log, or no log read
};

// Nothing in the case is written.
CaseMeshLog readCaseMeshLog(const std::string& caseFolder, FileAccess& files = localFiles());

} // namespace velmora
