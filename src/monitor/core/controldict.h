#pragma once
// A case's system/controlDict as its solver reads it, for the one edit
// Velmora makes: `stopAt writeNow;`, which a running solver reads again (with
// runTimeModifiable on) and then writes its current time and ends. Only the
// top level is looked at, since that is where the solver looks up both
// entries; the text keeps every byte but the value it changes, its comments,
// directives, sub-dictionaries and line ends included.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One item at the top level of a dictionary: an entry (`keyword value;` or
// `keyword { ... }`) or a directive (`#include "file"`, `#inputMode merge`).
struct DictionaryItem {
    std::string keyword;        // the entry's keyword, or the directive with its '#'
    bool directive = false;     // a '#' directive
    std::size_t begin = 0;      // its first byte
    std::size_t valueBegin = 0; // an entry's value: its first token ...
    std::size_t valueEnd = 0;   // ... up to the end of its last token (before ';')
    std::size_t end = 0;        // after its ';' or closing brace, or its directive's line
    bool subDictionary = false; // `keyword { ... }`
};

struct DictionaryScan {
    std::vector<DictionaryItem> items; // in the order of the text
    std::string lineEnd = "\n";        // "\r\n" when the text's first line ends so
    std::string message;               // why the text cannot be read, naming the file and byte
    bool ok() const { return message.empty(); }
};

// The top-level items of an OpenFOAM dictionary's text. Fails (naming
// `fileName` and the byte) on an unclosed comment, string, brace or list, a
// stray closing one, or an entry without its ';'.
DictionaryScan scanDictionary(std::string_view text, const std::string& fileName);

// The value's text of the last top-level entry `keyword`, or nullopt when
// there is none or a directive follows it (an #include may set it again, a
// #remove drop it: the text alone does not tell).
std::optional<std::string> topLevelValue(const DictionaryScan& scan, std::string_view text,
                                         std::string_view keyword);

// Whether a solver reads the file again while it runs: runTimeModifiable
// switched on (yes, on, true) where it wins; nullopt when the text alone does
// not tell (see topLevelValue: an included file, or the solver's default, decides).
std::optional<bool> runTimeModifiable(const DictionaryScan& scan, std::string_view text);

struct DictionaryEdit {
    std::string text;    // the whole new text
    std::string message; // why it cannot be made (nothing is to be written then)
    bool ok() const { return message.empty(); }
};

// The text with `stopAt <value>;` where the solver takes it: the value of the
// last top-level stopAt changed in place when no directive follows it, else a
// new entry after the last top-level item (so after every #include), in the
// text's own line ends.
DictionaryEdit withStopAt(std::string_view text, const std::string& fileName,
                          std::string_view value = "writeNow");

} // namespace velmora
