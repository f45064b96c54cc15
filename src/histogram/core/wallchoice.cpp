/*
 * Keeps the chosen flags parallel to walls_. setCase reloads both only for a new folder, setChosen
 * keeps at least one chosen, and patches and text report "all chosen" as an empty list and "All
 * walls".
 */
#include "histogram/core/wallchoice.h"

#include "histogram/core/foamcase.h"

#include <algorithm>

namespace velmora {

void WallChoice::setCase(const std::string& caseFolder) {
    // The same folder returns early, keeping the user's choice without rereading the boundary.
    if (caseFolder == caseFolder_) return;
    caseFolder_ = caseFolder;
    walls_ = wallPatchNames(caseFolder);
    chosen_.assign(walls_.size(), true);
}

bool WallChoice::setChosen(std::size_t i, bool chosen) {
    if (i >= chosen_.size() || chosen_[i] == chosen) return false;
    // Reached only when wall i is currently chosen; if it is the only one, dropping it is refused.
    if (!chosen && std::count(chosen_.begin(), chosen_.end(), true) == 1) return false;
    chosen_[i] = chosen;
    return true;
}

std::vector<std::string> WallChoice::patches() const {
    std::vector<std::string> out;
    // With every wall chosen, or no walls at all, the result is the empty list meaning all walls.
    if (std::find(chosen_.begin(), chosen_.end(), false) == chosen_.end()) return out;
    for (std::size_t i = 0; i < walls_.size(); ++i)
        if (chosen_[i]) out.push_back(walls_[i]);
    return out;
}

std::string WallChoice::text() const {
    const std::vector<std::string> p = patches();
    if (p.empty()) return "All walls";
    std::string s = "Walls: ";
    for (std::size_t i = 0; i < p.size(); ++i)
        s += (i ? ", " : "") + p[i];
    return s;
}

} // namespace velmora
