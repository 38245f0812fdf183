#include "data/loader/records_url.h"
#include "data/loader/records_url_exception.h"

#include <QtTest>

using namespace tallyscope;

class TestRecordsUrl : public QObject {
    Q_OBJECT

private slots:
    void checkedBaseUrl_data();
    void checkedBaseUrl();
    void redirectProblem_data();
    void redirectProblem();
    void environmentOverridesTheCompiledUrl();
    void displayUrlDropsUserInformation_data();
    void displayUrlDropsUserInformation();
};

void TestRecordsUrl::checkedBaseUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("https") << "https://records.example.com"
                           << "https://records.example.com";
    QTest::newRow("trailing slashes dropped") << "https://records.example.com/usage//"
                                              << "https://records.example.com/usage";
    QTest::newRow("scheme and host normalised") << "HTTPS://Records.Example.com/"
                                                << "https://records.example.com";
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/"
                                       << "http://127.0.0.1:8080";
    QTest::newRow("http to elsewhere in 127/8") << "http://127.4.5.6"
                                                << "http://127.4.5.6";
    QTest::newRow("http to ::1") << "http://[::1]:9000"
                                 << "http://[::1]:9000";
    QTest::newRow("http to localhost") << "http://localhost:9000"
                                       << "http://localhost:9000";

    QTest::newRow("http to a remote host") << "http://records.example.com" << QString();
    QTest::newRow("http to a private address") << "http://10.0.0.1" << QString();
    QTest::newRow("http to the any address") << "http://0.0.0.0:1" << QString();
    QTest::newRow("http to a name ending in localhost")
        << "http://localhost.example.com" << QString();
    QTest::newRow("other scheme") << "ftp://127.0.0.1" << QString();
    QTest::newRow("no scheme") << "records.example.com" << QString();
    QTest::newRow("no host") << "https:///records" << QString();
    QTest::newRow("query") << "https://records.example.com/?year=1" << QString();
    QTest::newRow("fragment") << "https://records.example.com/#top" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestRecordsUrl::checkedBaseUrl() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    try {
        const QString base = checkedRecordsBaseUrl(text);
        QVERIFY2(!expected.isEmpty(), qPrintable("accepted as " + base));
        QCOMPARE(base, expected);
    } catch (const RecordsUrlException& refusal) {
        QVERIFY2(expected.isEmpty(), qPrintable(refusal.text()));
        QCOMPARE(refusal.url(), text);
        QVERIFY(!refusal.reason().isEmpty());
        QCOMPARE(QString::fromUtf8(refusal.what()), refusal.text());
        QVERIFY(refusal.text().contains(text));
    }
}

void TestRecordsUrl::redirectProblem_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https to https") << "https://a.example/f"
                                    << "https://b.example/f" << true;
    QTest::newRow("https to loopback http") << "https://a.example/f"
                                            << "http://127.0.0.1/f" << false;
    QTest::newRow("loopback http to https") << "http://127.0.0.1/f"
                                            << "https://b.example/f" << true;
    QTest::newRow("loopback http to loopback http") << "http://127.0.0.1/f"
                                                    << "http://localhost/f" << true;
    QTest::newRow("loopback http to remote http") << "http://127.0.0.1/f"
                                                  << "http://b.example/f" << false;
}

void TestRecordsUrl::redirectProblem() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    QCOMPARE(tallyscope::redirectProblem(QUrl(from), QUrl(to)).isEmpty(), allowed);
}

void TestRecordsUrl::environmentOverridesTheCompiledUrl() {
    const QByteArray saved = qgetenv("TALLYSCOPE_RECORDS_URL");
    qunsetenv("TALLYSCOPE_RECORDS_URL");
    const QString compiled = configuredRecordsUrl();
    qputenv("TALLYSCOPE_RECORDS_URL", "");
    const QString whenEmpty = configuredRecordsUrl();
    qputenv("TALLYSCOPE_RECORDS_URL", "http://127.0.0.1:4321/");
    const QString overridden = configuredRecordsUrl();
    qputenv("TALLYSCOPE_RECORDS_URL", saved);

    QVERIFY(!compiled.isEmpty());
    QCOMPARE(whenEmpty, compiled);
    QCOMPARE(overridden, "http://127.0.0.1:4321/");
    QCOMPARE(checkedRecordsBaseUrl(compiled), compiled); // the shipped URL is acceptable
}

void TestRecordsUrl::displayUrlDropsUserInformation_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");

    QTest::newRow("user and password") << "http://alice:s3cret@127.0.0.1:1/records"
                                       << "http://127.0.0.1:1/records";
    QTest::newRow("user only") << "https://alice@records.example.com"
                               << "https://records.example.com";
    QTest::newRow("@ in the password") << "https://alice:s3@cret@records.example.com/"
                                       << "https://records.example.com/";
    QTest::newRow("@ in the path stays") << "https://records.example.com/a@b?c@d#e@f"
                                         << "https://records.example.com/a@b?c@d#e@f";
    QTest::newRow("no valid URL") << "http://alice:s3cret@records.example.com:port"
                                  << "http://records.example.com:port";
    QTest::newRow("no scheme") << "alice:s3cret@records.example.com/x"
                               << "records.example.com/x";
    QTest::newRow("nothing to drop") << "https://records.example.com"
                                     << "https://records.example.com";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRecordsUrl::displayUrlDropsUserInformation() {
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QCOMPARE(displayUrl(url), shown);
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.host().isEmpty())
        QCOMPARE(displayUrl(parsed), shown);

    try {
        checkedRecordsBaseUrl(url.replace("https:", "ftp:"));
    } catch (const RecordsUrlException& refusal) {
        QVERIFY2(!refusal.text().contains("s3") && !refusal.text().contains("alice"),
                 qPrintable(refusal.text()));
    }
}

QTEST_GUILESS_MAIN(TestRecordsUrl)
#include "tst_records_url.moc"
