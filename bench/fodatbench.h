#pragma once
// The generated forces function object the .dat benchmarks share: ROWS rows
// plus kAppended more (VELMORA_BENCH_ROWS changes the million), written by
// tool_fodat_gen beside the benchmark, and the last kAppended rows of each .dat
// file kept so that a benchmark can cut them off and append them again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/core/numbertext.h"
#include "monitor/core/monparms.h"

namespace velmora::bench {

namespace fs = std::filesystem;

inline const Separators kDot{".", ","};
inline const MonitorBoxTexts kBoxes{"50", "500", {"1", "2", "4", "8", "16"}};
inline constexpr std::int32_t kAppended = 1000;

struct FoDatBench {
    fs::path dir;
    std::int32_t allRows = 0; // ROWS + kAppended

    struct Tail {
        fs::path path;
        std::uintmax_t cut = 0; // size with ROWS rows
        std::string rest;       // the last kAppended rows
    };
    Tail tails[2];

    // Writes the data into the temporary folder `name`; false (said on
    // standard error) when it could not.
    bool generate(const char* argv0, const std::string& name) {
        const char* rowsEnv = std::getenv("VELMORA_BENCH_ROWS");
        const long rows = rowsEnv ? std::atol(rowsEnv) : 1000000;
        allRows = static_cast<std::int32_t>(rows + kAppended);
        dir = fs::temp_directory_path() / name;
        fs::remove_all(dir);
        const auto gen = fs::absolute(argv0).parent_path() / "tool_fodat_gen";
        const std::string cmd =
            "'" + gen.string() + "' " + std::to_string(allRows) + " '" + dir.string() + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "could not generate %s\n", dir.c_str());
            return false;
        }
        const fs::path folder = dir / "postProcessing" / "forces" / "0";
        const char* names[2] = {"force.dat", "moment.dat"};
        for (int i = 0; i < 2; ++i) {
            tails[i].path = folder / names[i];
            const std::string text = readFile(tails[i].path);
            const std::size_t at = lastLines(text, kAppended);
            tails[i].cut = at;
            tails[i].rest = text.substr(at);
        }
        return true;
    }

    void cutTails() const {
        for (const Tail& t : tails)
            fs::resize_file(t.path, t.cut);
    }

    void appendTails() const {
        for (const Tail& t : tails) {
            std::ofstream out(t.path, std::ios::binary | std::ios::app);
            out << t.rest;
        }
    }

  private:
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Where the last `rows` lines of a text begin.
    static std::size_t lastLines(const std::string& text, std::int32_t rows) {
        std::size_t at = text.size();
        for (std::int32_t n = 0; n <= rows && at > 0; ++n)
            at = text.rfind('\n', at - 1);
        return at + 1;
    }
};

} // namespace velmora::bench
