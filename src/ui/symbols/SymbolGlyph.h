#pragma once

#include <span>
#include <string_view>

namespace velmo {

// One symbol name the views use ("key.fill") and the Phosphor glyph that
// draws it: its code point in the font of its weight.
struct SymbolGlyph {
    enum class Weight { regular, bold, fill };

    std::string_view name;
    char32_t codePoint;
    Weight weight;
};

// Every entry of SymbolTable.json, sorted by name; generated at build time
// from the table and the fonts' selection files.
std::span<const SymbolGlyph> symbolGlyphs();

} // namespace velmo
