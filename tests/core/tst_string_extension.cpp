#include "core/double_extension.h"
#include "core/error_severity.h"
#include "core/int_extension.h"
#include "core/not_implemented_exception.h"
#include "core/string_extension.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tallyscope;

class TestStringExtension : public QObject {
    Q_OBJECT

private slots:
    void trimAllCollapsesRuns_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("mid");
        QTest::newRow("mixed runs") << "  a \t b\tc  "
                                    << "a b\tc"
                                    << " a b\tc ";
        QTest::newRow("lone tab") << "\t"
                                  << ""
                                  << "\t";
        QTest::newRow("single tab kept") << "a\tb"
                                         << "a\tb"
                                         << "a\tb";
        QTest::newRow("space tab space") << "a \t b"
                                         << "a b"
                                         << "a b";
        QTest::newRow("ends replaced not removed") << "  a  b  "
                                                   << "a b"
                                                   << " a b ";
        QTest::newRow("unicode spaces and bom") << QString::fromUtf16(u"\uFEFFx\u00A0\u2003y\u3000")
                                                << "x y" << QString::fromUtf16(u"\uFEFFx y\u3000");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void trimAllCollapsesRuns() {
        QFETCH(QString, input);
        QFETCH(QString, all);
        QFETCH(QString, mid);
        QCOMPARE(trimAll(input), all);
        QCOMPARE(trimMid(input), mid);
    }

    void blankAndEquality() {
        QVERIFY(isBlank(u""));
        QVERIFY(isBlank(u"  \r\n"));
        QVERIFY(!isBlank(u" x "));
        QVERIFY(isNotBlank(u" x "));
        QVERIFY(!equalsAny(u"--", {}));
        QVERIFY(equalsAny(u"--", {"", "--"}));
        QVERIFY(equalsAny(u"", {"", "--"}));
        QVERIFY(!equalsAny(u"NONE", {"none"}));
    }

    void cutting() {
        QCOMPARE(removeTrailing(u"abc\r\r").toString(), QString("abc\r"));
        QCOMPARE(removeTrailing(u"abc").toString(), QString("abc"));
        QCOMPARE(removeTrailing(u"").toString(), QString());
        QCOMPARE(afterFirst(u"2024-05", u"-"), QString("05"));
        QCOMPARE(afterFirst(u"abc", u"-"), QString("abc"));
        QCOMPARE(afterFirst(u"a-", u"-"), QString(""));
        QCOMPARE(afterFirst(u"abc", u""), QString("abc"));
        QCOMPARE(prefix(u"bar", u"foo"), QString("foobar"));
        QCOMPARE(getRange(u"abcdef", 1, 3), QString("bc"));
        QCOMPARE(getRange(u"abcdef", 2, 100), QString("cdef"));
        QCOMPARE(getRange(u"abcdef", 6), QString(""));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, getRange(u"abc", -1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, getRange(u"abc", 4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, getRange(u"abc", 2, 1));
    }

    void slice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("hasEnd");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("head") << "abcdef" << 0LL << true << 2LL << "ab";
        QTest::newRow("from end") << "abcdef" << -2LL << false << 0LL << "ef";
        QTest::newRow("negative end") << "abcdef" << 0LL << true << -1LL << "abcde";
        QTest::newRow("start beyond") << "ab" << 5LL << false << 0LL << "";
        QTest::newRow("start far before") << "abc" << -10LL << false << 0LL << "abc";
        QTest::newRow("end still negative") << "abc" << 0LL << true << -10LL << "";
        QTest::newRow("start not below end") << "abcdef" << 3LL << true << 3LL << "";
        QTest::newRow("locale tail") << "nl_NL" << -2LL << false << 0LL << "NL";
    }
    void slice() {
        QFETCH(QString, text);
        QFETCH(qint64, start);
        QFETCH(bool, hasEnd);
        QFETCH(qint64, end);
        QFETCH(QString, expected);
        const auto e = hasEnd ? std::optional<qint64>(end) : std::nullopt;
        QCOMPARE(tallyscope::slice(text, start, e), expected);
        QCOMPARE(stringSlice(text, start, e), expected);
    }

    void numbers_data() {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<double>("asDouble"); // with fallback 7
        QTest::newRow("int") << "42" << 42LL << 42.0;
        QTest::newRow("spaced") << " 42 " << 42LL << 42.0;
        QTest::newRow("hex") << "0x1F" << 31LL << 31.0;
        QTest::newRow("hex 10") << "0x10" << 16LL << 16.0;
        QTest::newRow("signed hex") << "-0x10" << -16LL << -16.0;
        QTest::newRow("real truncated") << "1.9" << 1LL << 1.9;
        QTest::newRow("negative real") << "-1.9" << -1LL << -1.9;
        QTest::newRow("leading point") << ".5" << 0LL << 0.5;
        QTest::newRow("trailing point") << "5." << 5LL << 5.0;
        QTest::newRow("exponent") << "1e3" << 1000LL << 1000.0;
        QTest::newRow("bytes") << "1.5 KB" << 1500LL << 1500.0;
        QTest::newRow("kibibytes") << "2 KiB" << 2048LL << 2048.0;
        QTest::newRow("empty") << "" << 0LL << 7.0;
        QTest::newRow("letters") << "abc" << 0LL << 7.0;
        QTest::newRow("int64 max")
            << "9223372036854775807" << std::numeric_limits<qint64>::max() << 9223372036854775807.0;
        QTest::newRow("int64 min") << "-9223372036854775808" << std::numeric_limits<qint64>::min()
                                   << -9223372036854775808.0;
        // Beyond a double's range the value's real size decides, not the exponent's sign.
        const QString zeros(400, u'0');
        QTest::newRow("tiny without exponent") << "0." + zeros + "1" << 0LL << 0.0;
        QTest::newRow("negative tiny without exponent") << "-0." + zeros + "1" << 0LL << -0.0;
        // An infinite reading is no whole number, and a bare number no byte size: 0.
        QTest::newRow("huge with negative exponent") << "1" + zeros + "e-10" << 0LL << inf;
        QTest::newRow("negative huge with negative exponent")
            << "-1" + zeros + "e-10" << 0LL << -inf;
        QTest::newRow("tiny with positive exponent") << "0." + zeros + "1e10" << 0LL << 0.0;
        QTest::newRow("huge without exponent") << "1" + zeros << 0LL << inf;
        QTest::newRow("tiny with exponent") << "1e-400" << 0LL << 0.0;
        QTest::newRow("huge exponent cancelled by leading zeros")
            << "0." + zeros + "1e410" << 1000000000LL << 1e9;
        QTest::newRow("subnormal") << "5e-320" << 0LL << 5e-320;
        QTest::newRow("zero with a huge exponent") << "0e99999999999999999999" << 0LL << 0.0;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(qint64, asInt);
        QFETCH(double, asDouble);
        QCOMPARE(toInt(text), asInt);
        QCOMPARE(toDouble(text, 7.0), asDouble);
    }

    void specialReals() {
        QCOMPARE(toDouble(u"12.5"), 12.5);
        QCOMPARE(toDouble(u""), 0.0);
        QVERIFY(std::isnan(toDouble(u"NaN")));
        QCOMPARE(toDouble(u"-Infinity"), -std::numeric_limits<double>::infinity());
        QCOMPARE(toDouble(u"1e999"), std::numeric_limits<double>::infinity());
        QCOMPARE(toInt(u"NaN"), 0LL);
    }

    void bytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("KB") << "1.5 KB" << true << 1500LL;
        QTest::newRow("KiB") << "1.5 KiB" << true << 1536LL;
        QTest::newRow("M") << "2M" << true << 2000000LL;
        QTest::newRow("GiB") << "3 GiB" << true << 3221225472LL;
        QTest::newRow("b") << "512 b" << true << 512LL;
        QTest::newRow("negative") << "-2 k" << true << -2000LL;
        QTest::newRow("exponent") << "1e3 K" << true << 1000000LL;
        QTest::newRow("kilo has an i") << "1 kilo" << true << 1024LL;
        QTest::newRow("Bytes") << "7 Bytes" << true << 7LL;
        QTest::newRow("bare number") << "10" << false << 0LL;
        QTest::newRow("unknown unit") << "10 X" << false << 0LL;
        QTest::newRow("no number") << "abc" << false << 0LL;
        QTest::newRow("beyond 64 bits") << "1 ZB" << false << 0LL;
        // A lone surrogate is just another character that is neither number nor unit.
        const QChar high(0xD800);
        const QChar low(0xDC00);
        QTest::newRow("lone high surrogate before") << QString(high) + "1.5 KB" << true << 1500LL;
        QTest::newRow("lone low surrogate after unit") << "2 KiB" + QString(low) << true << 2048LL;
        QTest::newRow("lone surrogate between number and unit")
            << "3" + QString(low) + "M" << false << 0LL;
        QTest::newRow("lone surrogate in the unit") << "1.5 K" + QString(high) << true << 1500LL;
        QTest::newRow("lone surrogate, no number") << QString(high) + "abc" << false << 0LL;
        QTest::newRow("paired surrogates stay one character")
            << QString(high) + QString(low) + "4 GB" << true << 4000000000LL;
    }
    void bytes() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, bytes);
        const auto parsed = tryParseBytes(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, bytes);
        }
    }

    void realEquality() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QVERIFY(tallyscope::equals(0.1 + 0.2, 0.3));
        QVERIFY(notEquals(1.0, 1.000000002));
        QVERIFY(tallyscope::equals(nan, nan));
        QVERIFY(notEquals(nan, 0.0));
        QVERIFY(notEquals(inf, inf)); // their difference is NaN
    }

    void toInt8_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("byte");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("1") << 1.0 << 255;
        QTest::newRow("half") << 0.5 << 128;
        QTest::newRow("wraps above") << 1.5 << 127;
        QTest::newRow("wraps below") << -0.1 << 230;
    }
    void toInt8() {
        QFETCH(double, value);
        QFETCH(int, byte);
        QCOMPARE(tallyscope::toInt8(value), byte);
    }

    void sharedTypes() {
        QCOMPARE(toString(ErrorSeverity::info), QString("ErrorSeverity.info"));
        QCOMPARE(int(ErrorSeverity::none), 5);
        const NotImplementedException e("TextFieldAppendTextIntent");
        QCOMPARE(e.toString(),
                 QString("NotImplementedException: message=TextFieldAppendTextIntent"));
        QCOMPARE(QString(e.what()), e.toString());
    }
};

QTEST_GUILESS_MAIN(TestStringExtension)
#include "tst_string_extension.moc"
