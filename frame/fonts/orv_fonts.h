#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace tallyscope {

Q_DECLARE_LOGGING_CATEGORY(lcOrvFonts)

// The fonts built into the program: Geist Sans and Geist Mono for text, Lucide for icons. A
// build without them (the font packages were not installed) still runs on the system's fonts,
// with icons that draw nothing.
class OrvFonts {
public:
    OrvFonts() = delete;

    // The family names the font files register as.
    static constexpr const char* sansFamily = "Geist";
    static constexpr const char* monoFamily = "Geist Mono";
    static constexpr const char* lucideFamily = "lucide";

    // Registers the embedded fonts with Qt and maps the type scale's family names ("GeistSans",
    // "GeistMono") onto them. The start-up calls it once a QGuiApplication exists; later calls
    // only answer. Logs one warning naming what the build lacks. Returns whether every font is
    // there.
    static bool registerEmbedded();

    static bool hasTextFonts();
    static bool hasIconFont();

    // The code point of a Lucide glyph, by its name ("refresh-cw"), in the embedded font;
    // nothing without the font or for a name it does not have.
    static std::optional<char32_t> lucideCodePoint(const QString& name);
};

} // namespace tallyscope
