#pragma once
// Which wall patches of the case shown in the window the histogram reads:
// every wall at first; the user narrows them. At least one stays chosen, as a
// histogram needs wall faces.

#include <string>
#include <vector>

namespace velmora {

class WallChoice {
  public:
    // The wall patches of `caseFolder`, every one chosen; none when it is no
    // case or its boundary cannot be read. The same folder again keeps the choice.
    void setCase(const std::string& caseFolder);

    const std::vector<std::string>& walls() const { return walls_; }
    bool isChosen(std::size_t i) const { return i < chosen_.size() && chosen_[i]; }
    // Chooses or drops wall i; dropping the last chosen wall is refused.
    // True when the choice changed.
    bool setChosen(std::size_t i, bool chosen);

    // The patches to read: empty when every wall is chosen (all walls).
    std::vector<std::string> patches() const;
    // "All walls", or "Walls: " and the chosen walls' names separated by ", ".
    std::string text() const;

  private:
    std::string caseFolder_;
    std::vector<std::string> walls_;
    std::vector<bool> chosen_;
};

} // namespace velmora
