#pragma once

#include "ui/symbols/SymbolGlyph.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The committed table from symbol names to Phosphor glyphs and weights, and
// the fonts' selection files that give each glyph its code point.
class SymbolTable {
public:
    struct Entry {
        std::string name;
        std::string glyph;
        SymbolGlyph::Weight weight;
    };

    // Throws std::runtime_error naming the entry that is malformed.
    static SymbolTable parse(std::string_view json);
    const std::vector<Entry>& entries() const { return entries_; }

    // The font and selection file of a weight, relative to the package's src folder.
    static std::filesystem::path fontFile(SymbolGlyph::Weight weight);
    static std::filesystem::path selectionFile(SymbolGlyph::Weight weight);
    static std::string_view weightName(SymbolGlyph::Weight weight);
    // The name a glyph has in its weight's selection file ("key-fill").
    static std::string selectionName(std::string_view glyph, SymbolGlyph::Weight weight);
    // Glyph name to code point, from one selection.json.
    static std::map<std::string, char32_t> codePoints(std::string_view selectionJSON);

private:
    std::vector<Entry> entries_;
};

} // namespace velmo
