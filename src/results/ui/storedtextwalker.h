#pragma once
// Walks a stored text (line ends as stored) and the document made from it
// side by side, so positions map between the two in one forward pass.
// Stored positions count code points, CR LF as two; QString indices count
// UTF-16 units; document positions count UTF-16 units with one paragraph
// separator per line end (CR LF, a lone CR or a lone LF).
// Queries must come in ascending order; make a new walker to start over.

#include <QString>

#include <cstdint>

namespace velmora {

class StoredTextWalker {
  public:
    explicit StoredTextWalker(const QString& stored) : text_(stored) {}

    // Moves to stored position p (clamped to the end); returns the document position.
    int toDocument(std::int32_t p);
    // Moves to stored position p; returns the QString index.
    int toIndex(std::int32_t p);
    // Moves to document position d; returns the stored position. A position
    // right after a CR LF separator maps to after both characters.
    std::int32_t fromDocument(int d);

    // The document text: every line end becomes one '\n'.
    static QString documentText(const QString& stored);
    // Stored length in code points.
    static std::int32_t storedLength(const QString& stored);

  private:
    // Units the next stored character takes in the QString and in the document.
    void peek(int& qUnits, int& docUnits) const;
    void step();

    const QString& text_;
    int index_ = 0;
    std::int32_t stored_ = 0;
    int doc_ = 0;
};

} // namespace velmora
