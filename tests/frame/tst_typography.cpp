/*
 * Tests OrvTypography's geist set. The table checks each style's size, weight, italic flag and
 * family, and the sizes after scaling by 0.8. It also shows that the Tolvane customer typography
 * equals geist scaled by 0.8 and that the neutral one equals unscaled geist. Further slots cover
 * the named getters, merge(), toFont() and the icon size ladder.
 */
#include "frame/schemes/orv_customer_schemes.h"
#include "frame/themes/orv_icon_theme_properties.h"
#include "frame/themes/orv_typography.h"

#include <QtTest>

using namespace tallyscope;

Q_DECLARE_METATYPE(tallyscope::OrvTypography::Style)

namespace {
// Marks an absent size, both in the table and as the value_or() default. Weight 0 and family ""
// play the same role for their columns.
constexpr double none = -1;
}

class TestTypography : public QObject {
    Q_OBJECT

private slots:
    // scaledSize is size * 0.8, for example 16 becomes 12.8 and 144 becomes 115.2. Styles without
    // a size stay without one after scaling. Comparing the row count with styleCount ensures that
    // every style has a row, and each row is named after styleName().
    void geistAndScaledStyles_data() {
        QTest::addColumn<OrvTypography::Style>("style");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("scaledSize");
        using S = OrvTypography::Style;
        const QList<std::tuple<S, double, int, bool, const char*, double>> rows = {
            {S::sans, none, 0, false, "GeistSans", none},
            {S::mono, none, 0, false, "GeistMono", none},
            {S::xSmall, 12, 0, false, "", 9.6},
            {S::small, 14, 0, false, "", 11.2},
            {S::base, 16, 0, false, "", 12.8},
            {S::large, 18, 0, false, "", 14.4},
            {S::xLarge, 20, 0, false, "", 16},
            {S::x2Large, 24, 0, false, "", 19.2},
            {S::x3Large, 30, 0, false, "", 24},
            {S::x4Large, 36, 0, false, "", 28.8},
            {S::x5Large, 48, 0, false, "", 38.4},
            {S::x6Large, 60, 0, false, "", 48},
            {S::x7Large, 72, 0, false, "", 57.6},
            {S::x8Large, 96, 0, false, "", 76.8},
            {S::x9Large, 144, 0, false, "", 115.2},
            {S::thin, none, 100, false, "", none},
            {S::light, none, 300, false, "", none},
            {S::extraLight, none, 200, false, "", none},
            {S::normal, none, 400, false, "", none},
            {S::medium, none, 500, false, "", none},
            {S::semiBold, none, 600, false, "", none},
            {S::bold, none, 700, false, "", none},
            {S::extraBold, none, 800, false, "", none},
            {S::black, none, 900, false, "", none},
            {S::italic, none, 0, true, "", none},
            {S::h1, 36, 800, false, "", 28.8},
            {S::h2, 30, 600, false, "", 24},
            {S::h3, 24, 600, false, "", 19.2},
            {S::h4, 18, 600, false, "", 14.4},
            {S::p, 16, 400, false, "", 12.8},
            {S::blockQuote, 16, 400, true, "", 12.8},
            {S::inlineCode, 14, 600, false, "GeistMono", 11.2},
            {S::lead, 20, 0, false, "", 16},
            {S::textLarge, 20, 600, false, "", 16},
            {S::textSmall, 14, 500, false, "", 11.2},
            {S::textMuted, 14, 400, false, "", 11.2},
        };
        QCOMPARE(rows.size(), OrvTypography::styleCount);
        for (const auto& [style, size, weight, italic, family, scaled] : rows) {
            QTest::newRow(qPrintable(OrvTypography::styleName(style)))
                << style << size << weight << italic << QString::fromLatin1(family) << scaled;
        }
    }
    // value_or() maps an absent field to the table's marker, so presence and value are checked
    // together.
    void geistAndScaledStyles() {
        QFETCH(OrvTypography::Style, style);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(QString, family);
        QFETCH(double, scaledSize);

        const OrvTypography tolvane = OrvCustomerSchemes::schemeTolvane().typography();
        const OrvTypography neutral = OrvCustomerSchemes::schemeNeutral().typography();
        const OrvTextStyle geist = OrvTypography::geist().style(style);
        const OrvTextStyle scaled = OrvTypography::geist().scale(0.8).style(style);

        QCOMPARE(geist.fontSize.value_or(none), size);
        QCOMPARE(geist.fontWeight.value_or(0), weight);
        QCOMPARE(geist.italic.value_or(false), italic);
        QCOMPARE(geist.fontFamily.value_or(QString()), family);
        QCOMPARE(scaled.fontSize.value_or(none), scaledSize);
        // Scaling must change only the size and leave weight, italic flag and family exactly as
        // they were, present or absent.
        QCOMPARE(scaled.fontWeight, geist.fontWeight);
        QCOMPARE(scaled.italic, geist.italic);
        QCOMPARE(scaled.fontFamily, geist.fontFamily);
        // Tolvane's typography equals geist scaled by 0.8 style by style, and neutral's equals
        // plain geist.
        QVERIFY(tolvane.style(style) == scaled);
        QVERIFY(neutral.style(style) == geist);
    }

    // Each named getter returns the same style as style() with its enum. Scaling reaches the
    // getters too: x9Large becomes 144 * 0.8 = 115.2. bold has no size, and scaling does not give
    // it one.
    void namedGettersMatchTheirStyles() {
        const OrvTypography geist = OrvTypography::geist();
        QVERIFY(geist.x9Large() == geist.style(OrvTypography::Style::x9Large));
        QVERIFY(geist.light() == geist.style(OrvTypography::Style::light));
        QVERIFY(geist.inlineCode() == geist.style(OrvTypography::Style::inlineCode));
        QCOMPARE(geist.scale(0.8).x9Large().fontSize.value(), 115.2);
        QVERIFY(!geist.scale(0.8).bold().fontSize.has_value());
    }

    // merge() takes every field the argument sets and keeps the receiver's value for the rest.
    // bold sets only the weight 700, so the size 16 and family "Base" survive. inlineCode then
    // sets the size 14, the weight 600 and the family GeistMono.
    void mergeSetsOnlyWhatTheStyleGives() {
        const OrvTextStyle base{.fontSize = 16, .fontWeight = 400, .fontFamily = "Base"};
        const OrvTextStyle merged = base.merge(OrvTypography::geist().bold());
        QCOMPARE(merged.fontSize.value(), 16.0);
        QCOMPARE(merged.fontWeight.value(), 700);
        QCOMPARE(merged.fontFamily.value(), QStringLiteral("Base"));
        QVERIFY(!merged.italic.has_value());
        const OrvTextStyle code = merged.merge(OrvTypography::geist().inlineCode());
        QCOMPARE(code.fontSize.value(), 14.0);
        QCOMPARE(code.fontWeight.value(), 600);
        QCOMPARE(code.fontFamily.value(), QStringLiteral("GeistMono"));
    }

    // toFont(base, dpi) converts pixels to points without rounding: 12.8 px * 72 / 96 = 9.6 pt.
    // The blockQuote weight 400 maps to QFont::Normal, italic is switched on, and the unset family
    // keeps "Base". A style without a size, such as sans, keeps the base font's 30 pt and puts
    // GeistSans first in the families. Weight 900 maps to QFont::Black.
    void toFontKeepsFractionalPixelSizes() {
        QFont base(QStringLiteral("Base"));
        base.setPointSizeF(30);
        base.setWeight(QFont::Normal);
        const QFont font = OrvTypography::geist().scale(0.8).blockQuote().toFont(base, 96);
        QCOMPARE(font.pointSizeF(), 9.6); // 12.8 px at 96 dpi
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(font.italic());
        QCOMPARE(font.family(), QStringLiteral("Base"));
        const QFont unchanged = OrvTypography::geist().sans().toFont(base, 96);
        QCOMPARE(unchanged.pointSizeF(), 30.0);
        QCOMPARE(unchanged.families().value(0), QStringLiteral("GeistSans"));
        QCOMPARE(OrvTypography::geist().black().toFont(base, 72).weight(), QFont::Black);
    }

    // The default icon sizes from x4Small to x4Large, in ascending order.
    void iconSizes() {
        const OrvIconThemeProperties icons;
        const QList<double> sizes = {icons.x4Small, icons.x3Small, icons.x2Small, icons.xSmall,
                                     icons.small,   icons.medium,  icons.large,   icons.xLarge,
                                     icons.x2Large, icons.x3Large, icons.x4Large};
        QCOMPARE(sizes, (QList<double>{4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48}));
    }
};

QTEST_MAIN(TestTypography)
#include "tst_typography.moc"
