/*
 * Reads the top level of an OpenFOAM dictionary text into items with byte offsets, and rewrites
 * only the stopAt value. Scanner walks the text once, skipping blanks and comments before each
 * item. It reads either a directive, to the end of its line, or an entry: a keyword, then a braced
 * sub-dictionary or a value up to ';'. Nested brackets are skipped whole, so only top-level items
 * are recorded. The first error sets the one message and stops the scan. topLevelValue,
 * runTimeModifiable and withStopAt all look entries up through winningEntry.
 */
#include "monitor/core/controldict.h"

#include <cctype>

namespace velmora {

namespace {

// A scanner of OpenFOAM's dictionary syntax that keeps byte offsets: blanks,
// comments, strings, `#{ ... #}` verbatim blocks, and brackets counted so
// that only the top level's items are told apart.
class Scanner {
  public:
    // file_ is held by reference, so the name must outlive the Scanner; scanDictionary builds and
    // runs it within one expression.
    Scanner(std::string_view text, const std::string& fileName) : t_(text), file_(fileName) {}

    DictionaryScan run() {
        DictionaryScan out;
        // Only the first line decides: "a;\r\nb;" gives "\r\n", and a text with no LF keeps "\n".
        const std::size_t lf = t_.find('\n');
        if (lf != std::string_view::npos && lf > 0 && t_[lf - 1] == '\r') out.lineEnd = "\r\n";
        while (message_.empty()) {
            skipBlanks();
            if (at_ >= t_.size()) break;
            DictionaryItem item;
            if (!readItem(item)) break;
            out.items.push_back(std::move(item));
        }
        out.message = message_;
        // A failed scan hands out no partial list: callers get either every top-level item or
        // none.
        if (!out.ok()) out.items.clear();
        return out;
    }

  private:
    // Only the first failure is kept; later calls made while the readers unwind do not overwrite
    // it. It returns false so that callers can return its result directly.
    bool fail(const std::string& why, std::size_t at) {
        if (message_.empty())
            message_ = "The file '" + file_ + "' cannot be read: " + why + " (at byte " +
                       std::to_string(at) + ").";
        return false;
    }
    char peek(std::size_t ahead = 0) const {
        return at_ + ahead < t_.size() ? t_[at_ + ahead] : '\0';
    }

    // Blanks and comments; false (with the message) on an unclosed comment.
    bool skipBlanks() {
        for (;;) {
            while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_])))
                ++at_;
            // A // comment with no LF after it runs to the end of the text.
            if (peek() == '/' && peek(1) == '/') {
                const std::size_t lf = t_.find('\n', at_);
                at_ = lf == std::string_view::npos ? t_.size() : lf + 1;
            } else if (peek() == '/' && peek(1) == '*') {
                const std::size_t close = t_.find("*/", at_ + 2);
                if (close == std::string_view::npos) return fail("a comment is not closed", at_);
                at_ = close + 2;
            } else {
                return true;
            }
        }
    }

    bool skipString() {
        const std::size_t from = at_++;
        while (at_ < t_.size() && t_[at_] != '"')
            at_ += t_[at_] == '\\' ? 2 : 1;
        if (at_ >= t_.size()) return fail("a string is not closed", from);
        ++at_;
        return true;
    }

    bool skipVerbatim() {
        const std::size_t close = t_.find("#}", at_ + 2);
        if (close == std::string_view::npos) return fail("a #{ block is not closed", at_);
        at_ = close + 2;
        return true;
    }

    // '\0' is a delimiter because peek returns it past the end; '/' is not one, since word tests
    // for comment starts itself.
    static bool isDelimiter(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == '{' || c == '}' ||
               c == '(' || c == ')' || c == '[' || c == ']' || c == '"' || c == '\0';
    }

    // A word: up to a blank, a bracket, a ';', a string or a comment.
    std::string_view word() {
        const std::size_t from = at_;
        while (at_ < t_.size() && !isDelimiter(t_[at_]) &&
               !(t_[at_] == '/' && (peek(1) == '/' || peek(1) == '*')))
            ++at_;
        return t_.substr(from, at_ - from);
    }

    // One token of a value, brackets taken whole with what they hold.
    bool skipToken() {
        const char c = peek();
        if (c == '"') return skipString();
        if (c == '#' && peek(1) == '{') return skipVerbatim();
        if (c == '{' || c == '(' || c == '[') return skipBracketed();
        if (c == '}' || c == ')' || c == ']') return fail(std::string("a stray '") + c + "'", at_);
        // When no word can be read at this byte, one byte is taken anyway, so the callers' loops
        // still advance.
        if (word().empty()) ++at_;
        return true;
    }

    bool skipBracketed() {
        const std::size_t from = at_;
        const char open = t_[at_++];
        // The closer must match the opener: in "(a }" the '}' is not the ')' sought, so skipToken
        // reports it as stray.
        const char close = open == '{' ? '}' : open == '(' ? ')' : ']';
        for (;;) {
            if (!skipBlanks()) return false;
            if (at_ >= t_.size()) return fail(std::string("a '") + open + "' is not closed", from);
            if (peek() == close) {
                ++at_;
                return true;
            }
            // Entries inside a sub-dictionary end in ';', which is passed over here rather than
            // taken as a token.
            if (peek() == ';') {
                ++at_;
                continue;
            }
            if (!skipToken()) return false;
        }
    }

    // A value's tokens up to its ';' (not taken); records where they are.
    bool readValue(DictionaryItem& item) {
        item.valueBegin = at_;
        item.valueEnd = at_;
        for (;;) {
            if (!skipBlanks()) return false;
            if (at_ >= t_.size())
                return fail("the entry '" + item.keyword + "' has no ';'", item.begin);
            if (peek() == ';') return true;
            if (peek() == '}') return fail("a stray '}'", at_);
            // valueBegin moves onto the first token. With no token (`stopAt;`) both offsets stay
            // on the ';'.
            if (item.valueBegin == item.valueEnd) item.valueBegin = at_;
            if (!skipToken()) return false;
            item.valueEnd = at_;
        }
    }

    // A directive: its word and the rest of its line, a bracketed argument whole.
    bool readDirective(DictionaryItem& item) {
        // The directive ends at its line end, a comment or a ';', and needs no ';'. A bracketed
        // argument may span lines, since skipToken takes it whole. end stops before the line end.
        ++at_;
        item.keyword = "#" + std::string(word());
        item.directive = true;
        for (;;) {
            while (peek() == ' ' || peek() == '\t')
                ++at_;
            if (at_ >= t_.size() || peek() == '\n' || peek() == '\r' ||
                (peek() == '/' && (peek(1) == '/' || peek(1) == '*')))
                break;
            if (peek() == ';') {
                ++at_;
                break;
            }
            if (!skipToken()) return false;
        }
        item.end = at_;
        return true;
    }

    bool readItem(DictionaryItem& item) {
        item.begin = at_;
        // '#{' opens a verbatim block, not a directive; at the top level it has no keyword and is
        // refused below.
        if (peek() == '#' && peek(1) != '{') return readDirective(item);
        if (peek() == '}' || peek() == ')' || peek() == ']' || peek() == ';')
            return fail(std::string("a stray '") + peek() + "'", at_);
        if (peek() == '"') {
            if (!skipString()) return false;
            // A quoted keyword keeps its quotes, so a lookup must include them to match it.
            item.keyword = std::string(t_.substr(item.begin, at_ - item.begin));
        } else if (peek() == '{' || peek() == '(' || peek() == '[' || peek() == '#') {
            return fail("a value without a keyword", at_);
        } else {
            item.keyword = std::string(word());
        }
        if (!skipBlanks()) return false;
        if (peek() == '{') {
            item.subDictionary = true;
            item.valueBegin = at_;
            if (!skipBracketed()) return false;
            // A sub-dictionary needs no ';' after its closing brace; its value span includes the
            // braces.
            item.valueEnd = item.end = at_;
            return true;
        }
        if (!readValue(item)) return false;
        item.end = ++at_;
        return true;
    }

    std::string_view t_;
    const std::string& file_;
    std::size_t at_ = 0;
    std::string message_;
};

// The last top-level entry `keyword`, when no directive follows it: an
// #include may set it again, a #remove drop it.
const DictionaryItem* winningEntry(const DictionaryScan& scan, std::string_view keyword) {
    // Searched from the back, since a later entry overrides an earlier one. The first directive
    // met ends the search with nothing.
    for (auto it = scan.items.rbegin(); it != scan.items.rend(); ++it) {
        if (it->directive) return nullptr;
        if (!it->directive && it->keyword == keyword) return &*it;
    }
    return nullptr;
}

} // namespace

DictionaryScan scanDictionary(std::string_view text, const std::string& fileName) {
    return Scanner(text, fileName).run();
}

std::optional<std::string> topLevelValue(const DictionaryScan& scan, std::string_view text,
                                         std::string_view keyword) {
    const DictionaryItem* e = winningEntry(scan, keyword);
    if (!e || e->subDictionary) return std::nullopt;
    return std::string(text.substr(e->valueBegin, e->valueEnd - e->valueBegin));
}

std::optional<bool> runTimeModifiable(const DictionaryScan& scan, std::string_view text) {
    const auto v = topLevelValue(scan, text, "runTimeModifiable");
    if (!v) return std::nullopt;
    // Any other text, such as "no" or "off", gives false, not nullopt.
    return *v == "yes" || *v == "on" || *v == "true" || *v == "y" || *v == "1";
}

DictionaryEdit withStopAt(std::string_view text, const std::string& fileName,
                          std::string_view value) {
    const DictionaryScan scan = scanDictionary(text, fileName);
    // An unreadable text gives an empty edit text and the scan's message.
    if (!scan.ok()) return {{}, scan.message};
    DictionaryEdit edit;
    if (const DictionaryItem* e = winningEntry(scan, "stopAt"); e && !e->subDictionary) {
        // Only the bytes from valueBegin to valueEnd change: "stopAt endTime; // x" becomes
        // "stopAt writeNow; // x".
        edit.text.reserve(text.size() + value.size());
        edit.text.append(text.substr(0, e->valueBegin));
        if (e->valueBegin == e->valueEnd) edit.text.append(" "); // `stopAt;` had no value
        edit.text.append(value);
        edit.text.append(text.substr(e->valueEnd));
        return edit;
    }
    // After the last item's line (before a closing banner comment), so that it
    // comes after every #include.
    std::size_t at = text.size();
    std::string before;
    if (!scan.items.empty()) {
        // The new entry goes after the LF that ends the last item's line, so a comment on that
        // line stays with its item.
        const std::size_t lf = text.find('\n', scan.items.back().end);
        at = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    // A text that does not end in a line end gets one first; then a blank line and the entry
    // follow, in the text's own line end.
    if (at > 0 && text[at - 1] != '\n') before = scan.lineEnd;
    edit.text.append(text.substr(0, at));
    edit.text.append(before + scan.lineEnd + "stopAt          " + std::string(value) + ";" +
                     scan.lineEnd);
    edit.text.append(text.substr(at));
    return edit;
}

} // namespace velmora
