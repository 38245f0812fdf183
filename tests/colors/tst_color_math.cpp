#include "colors/color_math.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tallyscope;

class TestColorMath : public QObject {
    Q_OBJECT

private slots:
    void rgbToHsl_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("lightness");
        QTest::newRow("red") << 255 << 0 << 0 << 0.0 << 1.0 << 0.5;
        QTest::newRow("green") << 0 << 255 << 0 << 120.0 << 1.0 << 0.5;
        QTest::newRow("blue") << 0 << 0 << 255 << 240.0 << 1.0 << 0.5;
        QTest::newRow("magenta wraps past 300")
            << 255 << 0 << 128 << 329.88235294117646 << 1.0 << 0.5;
        QTest::newRow("grey") << 128 << 128 << 128 << 0.0 << 0.0 << 128 / 255.0;
        QTest::newRow("light saturation branch")
            << 255 << 200 << 200 << 0.0 << 1.0 << (455 / 255.0) / 2;
        QTest::newRow("channels clamped") << 300 << -20 << 0 << 0.0 << 1.0 << 0.5;
    }
    void rgbToHsl() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, lightness);
        const HSL hsl = RGB2HSL(RGB(r, g, b));
        QVERIFY2(std::fabs(hsl.hue() - hue) < 1e-9, qPrintable(hsl.toString()));
        QVERIFY2(std::fabs(hsl.saturation() - saturation) < 1e-9, qPrintable(hsl.toString()));
        QVERIFY2(std::fabs(hsl.lightness() - lightness) < 1e-9, qPrintable(hsl.toString()));
        QCOMPARE(hsl.alpha(), 255);
    }

    void hslToRgb_data() {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("lightness");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("green") << 120.0 << 1.0 << 0.5 << 0 << 255 << 0;
        QTest::newRow("no saturation") << 200.0 << 0.0 << 0.3 << 77 << 77 << 77;
        QTest::newRow("lightness above 1 is white") << 10.0 << 0.5 << 1.2 << 255 << 255 << 255;
        QTest::newRow("negative saturation is grey") << 10.0 << -0.5 << 0.5 << 128 << 128 << 128;
        QTest::newRow("negative lightness is black") << 10.0 << 0.5 << -0.1 << 0 << 0 << 0;
        QTest::newRow("hue 360 is a full turn") << 360.0 << 1.0 << 0.5 << 255 << 0 << 0;
        QTest::newRow("light branch of q") << 0.0 << 1.0 << 0.75 << 255 << 128 << 128;
        QTest::newRow("falling edge of red") << 300.0 << 1.0 << 0.5 << 255 << 0 << 255;
        QTest::newRow("nan lightness is black")
            << 10.0 << 0.0 << std::numeric_limits<double>::quiet_NaN() << 0 << 0 << 0;
        QTest::newRow("half rounds away from zero") << 0.0 << 0.0 << 0.5 << 128 << 128 << 128;
    }
    void hslToRgb() {
        QFETCH(double, hue);
        QFETCH(double, saturation);
        QFETCH(double, lightness);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const RGB rgb = HSL2RGB(HSL(hue, saturation, lightness));
        QCOMPARE(rgb.toValues(), QStringLiteral("%1, %2, %3").arg(r).arg(g).arg(b));
        QCOMPARE(rgb.alpha(), 255);
    }

    void roundTripKeepsEveryGridColour() {
        // Every channel value occurs in each position; the grid steps through all of 0 to 255.
        for (int r = 0; r < 256; r += 5) {
            for (int g = 0; g < 256; g += 3) {
                for (int b = 0; b < 256; b += 7) {
                    const RGB rgb(r, g, b);
                    const RGB back = HSL2RGB(RGB2HSL(rgb));
                    if (!(back == rgb)) {
                        QFAIL(qPrintable(rgb.toString() + " came back as " + back.toString()));
                    }
                }
            }
        }
        for (int v = 0; v < 256; ++v) {
            for (const RGB& rgb : {RGB(v, 0, 255 - v), RGB(255, v, 0), RGB(v, v, v)}) {
                QVERIFY2(HSL2RGB(RGB2HSL(rgb)) == rgb, qPrintable(rgb.toString()));
            }
        }
    }

    void bound01_data() {
        QTest::addColumn<double>("n");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("expected");
        QTest::newRow("middle") << 50.0 << 100.0 << 0.5;
        QTest::newRow("max is one") << 100.0 << 100.0 << 1.0;
        QTest::newRow("near max is one") << 99.9999995 << 100.0 << 1.0;
        QTest::newRow("above max clamped") << 150.0 << 100.0 << 1.0;
        QTest::newRow("below zero clamped") << -5.0 << 100.0 << 0.0;
        QTest::newRow("hue not clamped, wraps") << 480.0 << 360.0 << 1.0 / 3;
        QTest::newRow("negative hue wraps upward") << -90.0 << 360.0 << 0.75;
        QTest::newRow("hue 360") << 360.0 << 360.0 << 1.0;
    }
    void bound01() {
        QFETCH(double, n);
        QFETCH(double, max);
        QFETCH(double, expected);
        QVERIFY(std::fabs(tallyscope::bound01(n, max) - expected) < 1e-12);
    }

    void bound01KeepsNan() {
        QVERIFY(std::isnan(tallyscope::bound01(std::numeric_limits<double>::quiet_NaN(), 100)));
    }

    void lightenAndDarken_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("lighter");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lighten 255 gives white")
            << 10 << 100 << 200 << true << 255 << "255, 255, 255";
        QTest::newRow("darken 255 gives black") << 10 << 100 << 200 << false << 255 << "0, 0, 0";
        QTest::newRow("lighten black") << 0 << 0 << 0 << true << 51 << "51, 51, 51";
        QTest::newRow("darken white") << 255 << 255 << 255 << false << 51 << "204, 204, 204";
        QTest::newRow("lighten keeps hue") << 255 << 0 << 0 << true << 51 << "255, 102, 102";
        QTest::newRow("zero amount") << 12 << 34 << 56 << true << 0 << "12, 34, 56";
        // Darkening by the most negative amount lightens all the way; negating it first
        // would overflow.
        QTest::newRow("darken by the most negative amount")
            << 10 << 100 << 200 << false << std::numeric_limits<int>::min() << "255, 255, 255";
        QTest::newRow("lighten by the most negative amount")
            << 10 << 100 << 200 << true << std::numeric_limits<int>::min() << "0, 0, 0";
        QTest::newRow("darken by the largest amount")
            << 10 << 100 << 200 << false << std::numeric_limits<int>::max() << "0, 0, 0";
    }
    void lightenAndDarken() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(bool, lighter);
        QFETCH(int, amount);
        QFETCH(QString, expected);
        const RGB rgb(r, g, b);
        QCOMPARE((lighter ? lighten(rgb, amount) : darken(rgb, amount)).toValues(), expected);
    }
};

QTEST_GUILESS_MAIN(TestColorMath)
#include "tst_color_math.moc"
