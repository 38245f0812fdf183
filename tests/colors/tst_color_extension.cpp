/*
 * Data-driven QtTest cases fix the expected behaviour of the tallyscope colour helpers: lightening
 * and darkening, alpha scaling, interpolation, relative luminance and hex text. Each `_data` slot
 * declares typed columns and adds named rows. QtTest then runs the matching slot once per row, and
 * that slot fetches the columns by the same names and types. Most results are compared as `toHex`
 * strings, so a failure prints readable AARRGGBB text.
 */
#include "colors/color_extension.h"

#include <QtTest>

#include <cmath>

using namespace tallyscope;

namespace {
// Builds inputs from packed 0xAARRGGBB values. `fromRgba` keeps the top byte as alpha, where
// `fromRgb` would make the colour opaque.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}
} // namespace

class TestColorExtension : public QObject {
    Q_OBJECT

private slots:
    void lightenAndDarken_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("lighter");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QColor>("expected");
        // 250 is 98 % of 255, so black becomes a grey of 98.
        QTest::newRow("lighten black by 250")
            << argb(0xFF000000) << true << 250 << argb(0xFF626262);
        // This is the row above with alpha 0x40. The expected alpha is still 0x40, so lightening
        // must change only the colour channels.
        QTest::newRow("alpha kept") << argb(0x40000000) << true << 250 << argb(0x40626262);
        // 100 is 39 %; white falls to 216.
        QTest::newRow("darken white by 100")
            << argb(0xFFFFFFFF) << false << 100 << argb(0xFFD8D8D8);
        // 175 is 69 %; the Tolvane primary becomes the app bar's muted colour.
        QTest::newRow("lighten primary by 175")
            << argb(0xFF005CB2) << true << 175 << argb(0xFF3DA1FF);
        QTest::newRow("darken destructive by 100")
            << argb(0xFFDC3545) << false << 100 << argb(0xFFA61D2A);
        // 255 is 100 %, so the lightness moves by 100 / 255, not to white.
        QTest::newRow("lighten by 255") << argb(0x80123456) << true << 255 << argb(0x805598DB);
    }
    void lightenAndDarken() {
        QFETCH(QColor, color);
        QFETCH(bool, lighter);
        QFETCH(int, amount);
        QFETCH(QColor, expected);
        const QColor result = lighter ? lighten(color, amount) : darken(color, amount);
        QCOMPARE(toHex(result), toHex(expected));
        // Made in sRGB: converting to RGB changes nothing (equality includes the colour model).
        QCOMPARE(result.convertTo(QColor::Rgb), result);
    }

    void alphaScaling_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("hex");
        // 255 × 0.5 = 127.5 is expected as 0x80 = 128, and in the next row 255 × 0.1 = 25.5
        // becomes 0x1A = 26. Halves round up.
        QTest::newRow("half of opaque") << argb(0xFF102030) << 0.5 << "80102030";
        QTest::newRow("tenth of opaque") << argb(0xFFF8FAFC) << 0.1 << "1AF8FAFC";
        // 0x80 = 128 × 0.75 = 96 = 0x60, so the factor multiplies the existing alpha rather than
        // replacing it.
        QTest::newRow("of half transparent") << argb(0x80FF0000) << 0.75 << "60FF0000";
        QTest::newRow("zero factor") << argb(0xFFFFFFFF) << 0.0 << "00FFFFFF";
        // 0xCC × 2 exceeds 255 and must clamp to 0xFF. The next row clamps a negative product to
        // zero.
        QTest::newRow("factor above one stays opaque") << argb(0xCCFFFFFF) << 2.0 << "FFFFFFFF";
        QTest::newRow("negative factor is transparent") << argb(0xFFFFFFFF) << -1.0 << "00FFFFFF";
    }
    void alphaScaling() {
        QFETCH(QColor, color);
        QFETCH(double, factor);
        QFETCH(QString, hex);
        QCOMPARE(toHex(tallyscope::scaleAlpha(color, factor)), hex);
    }

    void lerp_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("hex");
        QTest::newRow("start") << argb(0xFF102030) << argb(0x00FFFFFF) << 0.0 << "FF102030";
        QTest::newRow("end") << argb(0xFF102030) << argb(0x00FFFFFF) << 1.0 << "00FFFFFF";
        // Every channel, alpha included, goes from 0 to 255, and at t = 0.5 the result 127.5 is
        // expected as 0x80.
        QTest::newRow("alpha mixes too")
            << argb(0x00000000) << argb(0xFFFFFFFF) << 0.5 << "80808080";
        // Each channel is rounded to nearest on its own. Red is 2 + 0.85 × 38 = 34.3 → 0x22, and
        // green is 8 + 0.85 × 35 = 37.75 → 0x26.
        QTest::newRow("each channel on its own")
            << argb(0xFF020817) << argb(0xFF282B3A) << 0.85 << "FF222635";
    }
    void lerp() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, t);
        QFETCH(QString, hex);
        QCOMPARE(tallyscope::toHex(lerpColor(a, b, t)), hex);
    }

    void luminance_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("luminance");
        QTest::newRow("white") << argb(0xFFFFFFFF) << 1.0;
        QTest::newRow("black") << argb(0xFF000000) << 0.0;
        // Green linearises to 1 while the other channels are 0, so the result is just green's
        // weight.
        QTest::newRow("green") << argb(0xFF00FF00) << 0.7152;
        // 128/255 ≈ 0.502 goes through the sRGB transfer curve first, which gives about 0.2159
        // rather than a linear half.
        QTest::newRow("mid grey is linearised") << argb(0xFF808080) << 0.21586050011389926;
        QTest::newRow("alpha ignored") << argb(0x00FFFFFF) << 1.0;
    }
    void luminance() {
        QFETCH(QColor, color);
        QFETCH(double, luminance);
        // Allows a tolerance of 1e-6. On failure it prints the actual value to 17 significant
        // digits.
        QVERIFY2(std::fabs(relativeLuminance(color) - luminance) < 1e-6,
                 qPrintable(QString::number(relativeLuminance(color), 'g', 17)));
    }

    void hexText_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("transparent black") << argb(0x00000000) << "transparent";
        QTest::newRow("Qt transparent") << QColor(Qt::transparent) << "transparent";
        // Zero alpha alone does not give "transparent". Only transparent black does, as the two
        // rows above require.
        QTest::newRow("transparent white") << argb(0x00FFFFFF) << "00FFFFFF";
        QTest::newRow("opaque black") << argb(0xFF000000) << "FF000000";
        QTest::newRow("opaque white") << argb(0xFFFFFFFF) << "FFFFFFFF";
        QTest::newRow("half transparent red") << QColor::fromRgbF(1, 0, 0, 0.5) << "80FF0000";
        QTest::newRow("padded and upper case") << argb(0x0A0B0C0D) << "0A0B0C0D";
        // An HSV colour must be converted before formatting, and hue 120 at full saturation and
        // value is pure green.
        QTest::newRow("other colour model") << QColor::fromHsv(120, 255, 255) << "FF00FF00";
    }
    void hexText() {
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        QCOMPARE(tallyscope::toHex(color), hex);
    }
};

// Generates a `main` that runs every private slot. The moc include is needed because the
// `Q_OBJECT` class is defined in this .cpp.
QTEST_MAIN(TestColorExtension)
#include "tst_color_extension.moc"
