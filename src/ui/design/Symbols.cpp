/*
 * Resolves symbol names against a glyph table and registers the fonts that draw them. `glyph` and
 * `family` share one lookup, so the character and the font come from the same entry. An unknown
 * name logs a warning on each lookup and yields empty text with the regular family.
 */
#include "ui/design/Symbols.h"

#include "ui/symbols/SymbolGlyph.h"

#include <QFontDatabase>
#include <QtDebug>
#include <algorithm>

namespace velmo {
namespace {

const SymbolGlyph* find(const QString& name) {
    const std::string key = name.toStdString();
    const auto glyphs = symbolGlyphs();
    // The binary search needs the table sorted by name in `std::string` order. It stops at the
    // first name not less than the key, which may be a different name, hence the equality check
    // below.
    const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), key,
                                        [](const SymbolGlyph& glyph, const std::string& wanted) {
                                            return glyph.name < wanted;
                                        });
    if (found == glyphs.end() || found->name != key) {
        qWarning("Velmo: no glyph for the symbol \"%s\"", qPrintable(name));
        return nullptr;
    }
    return &*found;
}

} // namespace

Symbols* Symbols::create(QQmlEngine*, QJSEngine*) { return new Symbols; }

void Symbols::loadFonts() {
    for (const char* file : {":/velmo/fonts/Phosphor.ttf", ":/velmo/fonts/Phosphor-Bold.ttf",
                             ":/velmo/fonts/Phosphor-Fill.ttf"}) {
        // A negative id means the font was refused; the loop still tries the remaining ones.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("Velmo: could not load the symbol font %s", file);
    }
}

QString Symbols::glyph(const QString& name) const {
    const SymbolGlyph* glyph = find(name);
    if (!glyph) return {};
    const char32_t codePoint = glyph->codePoint;
    return QString::fromUcs4(&codePoint, 1);
}

QString Symbols::family(const QString& name) const {
    const SymbolGlyph* glyph = find(name);
    // A missing glyph counts as regular weight, so QML gets a usable family name even then.
    switch (glyph ? glyph->weight : SymbolGlyph::Weight::regular) {
    case SymbolGlyph::Weight::regular:
        return QStringLiteral("Phosphor");
    case SymbolGlyph::Weight::bold:
        return QStringLiteral("Phosphor-Bold");
    case SymbolGlyph::Weight::fill:
        return QStringLiteral("Phosphor-Fill");
    }
    return QStringLiteral("Phosphor");
}

} // namespace velmo
