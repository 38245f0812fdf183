/*
 * Registers the font files in the embedded resource folder with Qt's font database once per
 * process. It keeps the families they add in a function-local registry, and the has* queries read
 * from it. registerEmbedded must run first: before it, the family list is empty, so hasTextFonts
 * and hasIconFont answer false and lucideCodePoint returns nothing. The Lucide name table is read
 * from codepoints.json on the first code-point lookup made once the icon font is present.
 */
#include "frame/fonts/orv_fonts.h"

#include "frame/themes/orv_typography.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// Q_INIT_RESOURCE must be used outside a namespace. Registered explicitly, so the fonts are there
// however the frame is linked (a static build's linker drops objects nothing references).
static void initFontResources() {
#ifdef TALLYSCOPE_EMBEDDED_FONTS
    // Without TALLYSCOPE_EMBEDDED_FONTS the function is empty and no resource is registered here.
    Q_INIT_RESOURCE(orv_fonts);
#endif
}

namespace tallyscope {

Q_LOGGING_CATEGORY(lcOrvFonts, "OrvFonts")

namespace {

const QString resourceFolder = QStringLiteral(":/tallyscope/fonts");

struct Registry {
    bool registered = false;
    QStringList families;
    bool codePointsRead = false;
    QHash<QString, char32_t> lucideCodePoints;
};

// Function-local static, built on first use, so every query shares one registry whatever the order
// of calls.
Registry& registry() {
    static Registry instance;
    return instance;
}

void readLucideCodePoints(Registry& r) {
    // Set before reading, so a missing or unreadable file is tried only once; later lookups then
    // search an empty table.
    r.codePointsRead = true;
    QFile file(resourceFolder + QStringLiteral("/codepoints.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcOrvFonts) << "The Lucide glyph names are missing; icons draw nothing";
        return;
    }
    // Text that is not a JSON object yields an empty object, so the table stays empty with no
    // warning.
    const QJsonObject names = QJsonDocument::fromJson(file.readAll()).object();
    r.lucideCodePoints.reserve(names.size());
    for (auto it = names.begin(); it != names.end(); ++it) {
        // A value that is not an integer becomes -1 and is dropped, as is zero; only positive code
        // points are kept.
        const int codePoint = it.value().toInt(-1);
        if (codePoint > 0) {
            r.lucideCodePoints.insert(it.key(), static_cast<char32_t>(codePoint));
        }
    }
}

} // namespace

bool OrvFonts::registerEmbedded() {
    Registry& r = registry();
    if (!r.registered) {
        // Set first, so later calls neither register the fonts again nor repeat the warning, even
        // after failures.
        r.registered = true;
        initFontResources();
        const QStringList files =
            QDir(resourceFolder).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            const int id = QFontDatabase::addApplicationFont(resourceFolder + u'/' + name);
            if (id < 0) {
                qCWarning(lcOrvFonts).noquote() << "The embedded font" << name << "cannot be used";
                continue;
            }
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                // A family that several files add, such as separate weights, is recorded once.
                if (!r.families.contains(family)) {
                    r.families << family;
                }
            }
        }
        // Done whether or not the embedded families registered.
        QFont::insertSubstitution(QString::fromLatin1(OrvTypography::sansFamily),
                                  QString::fromLatin1(sansFamily));
        QFont::insertSubstitution(QString::fromLatin1(OrvTypography::monoFamily),
                                  QString::fromLatin1(monoFamily));

        QStringList missing;
        for (const char* family : {sansFamily, monoFamily, lucideFamily}) {
            if (!r.families.contains(QString::fromLatin1(family))) {
                missing << QString::fromLatin1(family);
            }
        }
        if (!missing.isEmpty()) {
            qCWarning(lcOrvFonts).noquote()
                << "Built without the fonts" << missing.join(QStringLiteral(", "))
                << "(run tools/setup.sh before building): text uses the system's fonts and"
                << "icons draw nothing";
        }
    }
    // Answered from the registry, so later calls return the same result without asking Qt again.
    return hasTextFonts() && hasIconFont();
}

bool OrvFonts::hasTextFonts() {
    const QStringList& families = registry().families;
    return families.contains(QString::fromLatin1(sansFamily)) &&
           families.contains(QString::fromLatin1(monoFamily));
}

bool OrvFonts::hasIconFont() {
    return registry().families.contains(QString::fromLatin1(lucideFamily));
}

std::optional<char32_t> OrvFonts::lucideCodePoint(const QString& name) {
    Registry& r = registry();
    // Checked first, so the name table is never read while the icon font is absent.
    if (!hasIconFont()) {
        return std::nullopt;
    }
    if (!r.codePointsRead) {
        readLucideCodePoints(r);
    }
    const auto found = r.lucideCodePoints.constFind(name);
    if (found == r.lucideCodePoints.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace tallyscope
