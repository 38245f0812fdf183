#include "colors/hsl.h"
#include "colors/rgb.h"

#include <QtTest>

#include <limits>

using namespace tallyscope;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

class TestColorModels : public QObject {
    Q_OBJECT

private slots:
    void rgbGettersClamp() {
        const RGB rgb(-1, 256, 128);
        QCOMPARE(rgb.red(), 0);
        QCOMPARE(rgb.green(), 255);
        QCOMPARE(rgb.blue(), 128);
        QCOMPARE(rgb.alpha(), 255);
        QCOMPARE(rgb.toString(), QStringLiteral("RGB(0, 255, 128)"));
        QCOMPARE(rgb.toValues(), QStringLiteral("0, 255, 128"));
    }

    void rgbCompareTo_data() {
        QTest::addColumn<RGB>("a");
        QTest::addColumn<RGB>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << RGB(1, 2, 3) << RGB(1, 2, 3) << 0;
        QTest::newRow("red decides first") << RGB(2, 0, 0) << RGB(1, 255, 255) << 1;
        QTest::newRow("green before blue") << RGB(1, 1, 255) << RGB(1, 2, 0) << -1;
        QTest::newRow("blue") << RGB(1, 2, 4) << RGB(1, 2, 3) << 1;
        QTest::newRow("alpha last") << RGB(1, 2, 3, 10) << RGB(1, 2, 3, 255) << -1;
        QTest::newRow("clamped before comparing") << RGB(300, -4, 0) << RGB(255, 0, 0) << 0;
    }
    void rgbCompareTo() {
        QFETCH(RGB, a);
        QFETCH(RGB, b);
        QFETCH(int, sign);
        QCOMPARE((a.compareTo(b) > 0) - (a.compareTo(b) < 0), sign);
        QCOMPARE((b.compareTo(a) > 0) - (b.compareTo(a) < 0), -sign);
    }

    void hslCompareTo_data() {
        QTest::addColumn<HSL>("a");
        QTest::addColumn<HSL>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << HSL(10, 0.5, 0.5) << HSL(10, 0.5, 0.5) << 0;
        QTest::newRow("hue first") << HSL(11, 0, 0) << HSL(10, 1, 1) << 1;
        QTest::newRow("saturation before lightness") << HSL(10, 0.2, 1) << HSL(10, 0.3, 0) << -1;
        QTest::newRow("lightness") << HSL(10, 0.2, 0.4) << HSL(10, 0.2, 0.3) << 1;
        QTest::newRow("alpha last") << HSL(10, 0.2, 0.3, 255) << HSL(10, 0.2, 0.3, 254) << 1;
        QTest::newRow("nan after numbers") << HSL(notANumber, 0, 0) << HSL(1e300, 0, 0) << 1;
        QTest::newRow("nan equals nan") << HSL(notANumber, 0, 0) << HSL(notANumber, 0, 0) << 0;
        QTest::newRow("negative zero first") << HSL(-0.0, 0, 0) << HSL(0.0, 0, 0) << -1;
    }
    void hslCompareTo() {
        QFETCH(HSL, a);
        QFETCH(HSL, b);
        QFETCH(int, sign);
        QCOMPARE((a.compareTo(b) > 0) - (a.compareTo(b) < 0), sign);
        QCOMPARE((b.compareTo(a) > 0) - (b.compareTo(a) < 0), -sign);
    }

    void hslText_data() {
        QTest::addColumn<HSL>("hsl");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole numbers get .0") << HSL(120, 1, 0) << "HSL(120.0, 1.0, 0.0)";
        QTest::newRow("shortest round trip")
            << HSL(0.1, 0.5, 128 / 255.0) << "HSL(0.1, 0.5, 0.5019607843137255)";
        QTest::newRow("thirds") << HSL(1.0 / 3 * 360, 2.0 / 3, 0.25)
                                << "HSL(120.0, 0.6666666666666666, 0.25)";
        QTest::newRow("tiny in exponent form")
            << HSL(1.5e-7, 1e-7, 0.000001) << "HSL(1.5e-7, 1e-7, 0.000001)";
        QTest::newRow("huge in exponent form")
            << HSL(1e21, 123456789, -2.5) << "HSL(1e+21, 123456789.0, -2.5)";
        QTest::newRow("nan") << HSL(notANumber, 0, 0) << "HSL(NaN, 0.0, 0.0)";
    }
    void hslText() {
        QFETCH(HSL, hsl);
        QFETCH(QString, text);
        QCOMPARE(hsl.toString(), text);
        QCOMPARE(hsl.toValues(), text.mid(4, text.size() - 5));
    }
};

QTEST_GUILESS_MAIN(TestColorModels)
#include "tst_color_models.moc"
