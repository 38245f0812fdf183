/*
 * Tests the embedded fonts and the icon table. Registering a second time adds no families, and
 * text styles resolve to the expected Geist family, weight, slant and scaled size. The table holds
 * fixed counts of glyphs per font, with code point ranges and named positions. Lucide icons are
 * drawn by glyph name and match a glyph painted directly, icons of fonts not shipped draw nothing,
 * and icons take the root's size unless one is set. Two helpers paint a single Lucide glyph into a
 * transparent image and count the pixels with any alpha.
 */
#include "control_root.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include <map>

using namespace tallyscope;
using namespace tallyscope::testing;

namespace {

// One glyph of the embedded Lucide font, drawn as OrvIcon draws it.
QImage lucideGlyph(char32_t codePoint, int size, const QColor& color) {
    // Premultiplied ARGB matches the format the grabbed icon is converted to, so the QImage
    // comparison is pixel for pixel over equal formats.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QFont font(QString::fromLatin1(OrvFonts::lucideFamily));
    font.setPixelSize(size);
    // NoFontMerging stops Qt from taking a missing glyph from another font, so a code point Lucide
    // lacks stays blank instead of drawing something else.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    // fromUcs4 takes one 32-bit code point, so a code point beyond 16 bits becomes a surrogate
    // pair in the QString.
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
    return image;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any non-zero alpha counts, so antialiased edge pixels count as ink too.
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return inked;
}

} // namespace

Q_DECLARE_METATYPE(OrvIcons)
Q_DECLARE_METATYPE(OrvTypography::Style)

class TestFontsAndIcons : public QObject {
    Q_OBJECT

private slots:
    // Fonts are registered once for the whole run, and init resets the locale setting before each
    // test so no row inherits another's locale.
    void initTestCase() { OrvFonts::registerEmbedded(); }
    void init() { OrvLocaleModel::resetLocaleSetting(); }

    void registeringTwiceOnlyAnswers() {
        const bool first = OrvFonts::hasTextFonts() && OrvFonts::hasIconFont();
        const int families = QFontDatabase::families().size();
        // The second call returns the availability found after the first and adds no family, so
        // registering again only answers.
        QCOMPARE(OrvFonts::registerEmbedded(), first);
        QCOMPARE(QFontDatabase::families().size(), families);
        // Qt keeps substitutes in lower case.
        QCOMPARE(QFont::substitute(QStringLiteral("GeistSans")), QStringLiteral("geist"));
        QCOMPARE(QFont::substitute(QStringLiteral("GeistMono")), QStringLiteral("geist mono"));
    }

    void textsOfTheTypeScaleRenderInGeist_data() {
        QTest::addColumn<QList<OrvTypography::Style>>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        using S = OrvTypography::Style;
        // An empty style list means the base style, at weight 400.
        QTest::newRow("no style") << QList<S>{} << "Geist" << 400 << false;
        QTest::newRow("p") << QList<S>{S::p} << "Geist" << 400 << false;
        QTest::newRow("h1") << QList<S>{S::h1} << "Geist" << 800 << false;
        QTest::newRow("h4") << QList<S>{S::h4} << "Geist" << 600 << false;
        QTest::newRow("large bold") << QList<S>{S::large, S::bold} << "Geist" << 700 << false;
        QTest::newRow("block quote") << QList<S>{S::blockQuote} << "Geist" << 400 << true;
        // Inline code uses the mono family at 600, heavier than plain mono at 400.
        QTest::newRow("inline code") << QList<S>{S::inlineCode} << "Geist Mono" << 600 << false;
        QTest::newRow("mono") << QList<S>{S::mono} << "Geist Mono" << 400 << false;
    }

    void textsOfTheTypeScaleRenderInGeist() {
        if (!OrvFonts::hasTextFonts()) {
            // The test is skipped rather than failed when the fonts are absent, since QFontInfo
            // would then report some fallback family.
            QSKIP("Built without the Geist fonts (tools/setup.sh installs them)");
        }
        QFETCH(QList<OrvTypography::Style>, style);
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QPointer<OrvText> text;
        // The text is built inside the root's page, and the size check below reads its expected
        // size back from that root's customer scheme.
        ControlRoot root([&](QVBoxLayout* page) {
            text = new OrvText(QStringLiteral("Runs per month"), {.style = style});
            page->addWidget(text);
        });
        const QFontInfo info(text->font());
        QCOMPARE(info.family(), family);
        QCOMPARE(info.weight(), weight);
        QCOMPARE(info.italic(), italic);
        // The Tolvane type scale is the Geist scale at 0.8.
        const OrvTypography scale = root.customerSchemeModel.scheme().typography();
        const double size =
            style.isEmpty() ? *scale.base().fontSize
                            : scale.style(style.first()).fontSize.value_or(*scale.base().fontSize);
        // QFontInfo gives a whole pixel size, so the scaled size is rounded, for example 12.8 to
        // 13.
        QCOMPARE(info.pixelSize(), qRound(size));
    }

    void theTableHoldsEveryIconOnce() {
        std::map<OrvIconFont, int> perFont;
        QSet<QString> names;
        QSet<char32_t> quarnel;
        int quarnelOutside = 0;
        for (int i = 0; i < orvIconCount; ++i) {
            const OrvIconGlyph& glyph = OrvIcon::iconData(static_cast<OrvIcons>(i));
            ++perFont[glyph.font];
            switch (glyph.font) {
            case OrvIconFont::lucide:
                // Lucide code points must lie within this range and carry a non-empty name; a
                // failure reports the table position i.
                QVERIFY2(glyph.codePoint >= 57404 && glyph.codePoint <= 58941,
                         qPrintable(QString::number(i)));
                QVERIFY(QByteArray(glyph.name).size() > 0);
                break;
            case OrvIconFont::orvQuarnelIcons:
                // Inside its range each quarnel code point may occur once; a glyph outside the
                // range must have this single code point, and the counts below allow exactly one
                // such glyph.
                if (glyph.codePoint >= 61697 && glyph.codePoint <= 61773) {
                    QVERIFY2(!quarnel.contains(glyph.codePoint), qPrintable(QString::number(i)));
                    quarnel.insert(glyph.codePoint);
                } else {
                    QCOMPARE(glyph.codePoint, char32_t(990996));
                    ++quarnelOutside;
                }
                break;
            // Every font other than these two must carry code point 0 and a name.
            default:
                QCOMPARE(glyph.codePoint, char32_t(0));
                QVERIFY(QByteArray(glyph.name).size() > 0);
                break;
            }
        }
        // The listed counts sum to 313, one more than position 312, the last icon checked in
        // namedPositions.
        QCOMPARE(perFont[OrvIconFont::lucide], 211);
        QCOMPARE(perFont[OrvIconFont::orvQuarnelIcons], 77);
        QCOMPARE(quarnel.size(), 76);
        QCOMPARE(quarnelOutside, 1);
        QCOMPARE(perFont[OrvIconFont::material], 7);
        QCOMPARE(perFont[OrvIconFont::materialCommunityIcons], 7);
        QCOMPARE(perFont[OrvIconFont::bootstrapIcons], 3);
        QCOMPARE(perFont[OrvIconFont::materialIcons], 3);
        QCOMPARE(perFont[OrvIconFont::fontAwesome], 2);
        QCOMPARE(perFont[OrvIconFont::evilIcons], 1);
        QCOMPARE(perFont[OrvIconFont::antDesign], 1);
        QCOMPARE(perFont[OrvIconFont::foundation], 1);
    }

    void namedPositions_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<OrvIcons>("icon");
        QTest::addColumn<int>("codePoint");
        QTest::newRow("alert") << 2 << OrvIcons::alert << 57467;
        QTest::newRow("chevronsRight") << 43 << OrvIcons::chevronsRight << 57463;
        QTest::newRow("clear") << 45 << OrvIcons::clear << 57777;
        QTest::newRow("darkMode") << 59 << OrvIcons::darkMode << 57633;
        QTest::newRow("lightMode") << 172 << OrvIcons::lightMode << 57723;
        QTest::newRow("navigateBack") << 201 << OrvIcons::navigateBack << 57420;
        QTest::newRow("refresh") << 238 << OrvIcons::refresh << 57671;
        QTest::newRow("user") << 288 << OrvIcons::user << 57758;
        // The final row is reached by casting its position to the enumeration.
        QTest::newRow("the last") << 312 << static_cast<OrvIcons>(312) << 57887;
    }

    void namedPositions() {
        QFETCH(int, position);
        QFETCH(OrvIcons, icon);
        QFETCH(int, codePoint);
        // Each row pins the enumerator to its position, so reordering the enumeration fails here.
        QCOMPARE(static_cast<int>(icon), position);
        QCOMPARE(OrvIcon::iconData(icon).font, OrvIconFont::lucide);
        QCOMPARE(OrvIcon::iconData(icon).codePoint, char32_t(codePoint));
    }

    void otherRowsOfTheTable() {
        const OrvIconGlyph& first = OrvIcon::iconData(static_cast<OrvIcons>(0));
        QCOMPARE(first.font, OrvIconFont::material);
        QCOMPARE(QByteArray(first.name), QByteArray("abc_outlined"));
        // Positions 4 to 18 hold consecutive quarnel code points from 61697, so position 10 has
        // 61703.
        for (int i = 4; i <= 18; ++i) {
            const OrvIconGlyph& glyph = OrvIcon::iconData(static_cast<OrvIcons>(i));
            QCOMPARE(glyph.font, OrvIconFont::orvQuarnelIcons);
            QCOMPARE(glyph.codePoint, char32_t(61697 + i - 4));
        }
        // Positions 27 and 48 repeat the rows of navigateBack and clear, so two positions can
        // share one glyph.
        QCOMPARE(OrvIcon::iconData(static_cast<OrvIcons>(27)),
                 OrvIcon::iconData(OrvIcons::navigateBack));
        QCOMPARE(OrvIcon::iconData(static_cast<OrvIcons>(48)), OrvIcon::iconData(OrvIcons::clear));
    }

    void iconsDrawTheirLucideGlyph_data() {
        QTest::addColumn<OrvIcons>("icon");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("refresh") << OrvIcons::refresh << "refresh-cw";
        QTest::newRow("dark mode") << OrvIcons::darkMode << "moon";
        QTest::newRow("navigate back") << OrvIcons::navigateBack << "arrow-left";
    }

    void iconsDrawTheirLucideGlyph() {
        if (!OrvFonts::hasIconFont()) {
            QSKIP("Built without the Lucide font (tools/setup.sh installs it)");
        }
        QFETCH(OrvIcons, icon);
        QFETCH(QString, glyph);
        const std::optional<char32_t> codePoint = OrvFonts::lucideCodePoint(glyph);
        QVERIFY(codePoint.has_value());
        // drawnCodePoint must give the code point the glyph name resolves to in the shipped font.
        QCOMPARE(OrvIcon::drawnCodePoint(icon), codePoint);

        OrvIcon drawn(icon, QColor(Qt::black));
        drawn.setIconSize(32);
        // Resizing to the size hint before grabbing lets the image be compared with the 32-pixel
        // reference glyph.
        drawn.resize(drawn.sizeHint());
        const QImage image =
            drawn.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage expected = lucideGlyph(*codePoint, 32, Qt::black);
        // Requiring more than 20 inked pixels keeps two blank images from passing as equal.
        QVERIFY(inkedPixels(image) > 20);
        QCOMPARE(image, expected);
        // Drawn by name, not by the table's code point, which the shipped font gives another
        // glyph.
        const char32_t tableCodePoint = OrvIcon::iconData(icon).codePoint;
        if (tableCodePoint != *codePoint) {
            // The table's glyph is painted and must differ only when its code point differs from
            // the name's.
            QVERIFY(image != lucideGlyph(tableCodePoint, 32, Qt::black));
        }
    }

    void iconsOfFontsNotShippedDrawNothing() {
        // Position 4 is a quarnel glyph and position 0 a material one; neither resolves to a drawn
        // code point, and the widget paints no pixel with alpha.
        OrvIcon icon(static_cast<OrvIcons>(4), QColor(Qt::black));
        QCOMPARE(OrvIcon::drawnCodePoint(static_cast<OrvIcons>(4)), std::nullopt);
        QCOMPARE(OrvIcon::drawnCodePoint(static_cast<OrvIcons>(0)), std::nullopt);
        icon.resize(icon.sizeHint());
        QCOMPARE(inkedPixels(icon.grab().toImage()), 0);
    }

    void iconsTakeTheAmbientSize() {
        QPointer<OrvIcon> icon;
        QPointer<OrvIcon> large;
        ControlRoot root([&](QVBoxLayout* page) {
            icon = new OrvIcon(OrvIcons::user);
            large = new OrvIcon(OrvIcons::alert);
            large->setIconSize(32);
            page->addWidget(icon);
            page->addWidget(large);
        });
        // The icon without a set size takes 16 inside the root, and in both cases the widget's
        // size follows its icon size.
        QCOMPARE(icon->iconSize(), 16);
        QCOMPARE(icon->size(), QSize(16, 16));
        QCOMPARE(large->size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestFontsAndIcons)
#include "tst_fonts_and_icons.moc"
