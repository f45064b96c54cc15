#pragma once
// The POI files beside the program. POIs-last.txt: six POI texts, the folder
// and the drive last shown. POIs-defaults.txt: six POI texts (later lines are
// ignored, so a copy of POIs-last.txt serves). Numbers are kept with "." in the
// files and with the locale's separator in the boxes.

#include "common/core/numbertext.h"

#include <array>
#include <optional>
#include <string>

namespace velmora {

using PoiTexts = std::array<std::string, 6>;

struct PoisLast {
    PoiTexts pois;
    std::string folder;
    std::string drive;
};

// POIs-last.txt read with any line end; each POI line as box text.
// nullopt when the file cannot be read or has fewer than 8 lines.
std::optional<PoisLast> readPoisLast(const std::string& path, const Separators& sep);

// POIs-defaults.txt: its first six lines as box texts; nullopt when the file
// cannot be read or has fewer than 6 lines.
std::optional<PoiTexts> readPoisDefaults(const std::string& path, const Separators& sep);

// The built-in set as box texts: 0.1 (locale separator), 1, 8, 20, 30, 300.
PoiTexts builtInPois(const Separators& sep);

// Writes POIs-last.txt: eight lines ended by CR LF, each POI with its first
// locale separator turned into ".". Box texts that are not numbers are written
// unchanged. The old file is replaced only by a complete new one; false (with
// the reason in `error`) when it cannot be written.
bool writePoisLast(const std::string& path, const PoisLast& values, const Separators& sep,
                   std::string* error = nullptr);

} // namespace velmora
