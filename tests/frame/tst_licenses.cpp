/*
 * Tests the licence-text helpers, the registry that gathers package licences, and the source that
 * hands them out asynchronously. Data-driven cases check how a first paragraph becomes a short
 * summary and how raw text splits into indented paragraphs. Registry cases check case-insensitive
 * package order, the merging of several licences under one name with separator paragraphs, and
 * loading from a directory with an index.json, where files that cannot be read are logged and left
 * out. The last cases check that the registry-backed source answers on a later event-loop turn,
 * and that OrvLicenseSource::of prefers a provider on the widget over the registry fallback.
 */
#include "frame/licenses/license_text.h"
#include "frame/licenses/orv_license_registry.h"
#include "frame/licenses/orv_license_source.h"
#include "state/orv_provider.h"
#include "support/log_capture.h"
#include "support/task_waiting.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tallyscope;
using tallyscope::testing::LogCapture;

namespace {

// Builds OrvLicenseParagraphs from (UTF-8 text, indent) pairs so expected results can be written
// as literals.
OrvLicenseParagraphs paragraphs(std::initializer_list<std::pair<const char*, int>> list) {
    OrvLicenseParagraphs result;
    for (const auto& [text, indent] : list) {
        result.append({QString::fromUtf8(text), indent});
    }
    return result;
}

// Keeps the order the registry returned, so the sort order can be compared as one list.
QStringList namesOf(const QList<OrvPackageLicense>& packages) {
    QStringList names;
    for (const OrvPackageLicense& package : packages) {
        names << package.packageName;
    }
    return names;
}

// QVERIFY only returns from this helper, so a failed open is recorded while the calling test
// carries on to its own checks.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Returns a single package named "fixed", which lets a test tell a provided source from the
// default registry source.
class FixedSource : public OrvLicenseSource {
public:
    QCoro::Task<QList<OrvPackageLicense>> packages() override {
        co_return QList<OrvPackageLicense>{{QStringLiteral("fixed"), {}, {}}};
    }
};

} // namespace

class TestLicenses : public QObject {
    Q_OBJECT

private slots:
    // Rows check that the summary is cut at the first full stop, including the ideographic one.
    // They also check trimming, removal of comment markers, links kept whole up to a space or
    // comma, and shortening past 70 characters.
    void summaryOfOneLicense_data() {
        QTest::addColumn<QString>("firstParagraph");
        QTest::addColumn<QString>("summary");

        // 70 is the boundary: exactly 70 characters stay, while 71 become the first 70 followed by
        // "...".
        const QString seventy(70, u'a');
        QTest::newRow("cut at the first full stop") << "MIT License. Permission is granted."
                                                    << "MIT License";
        QTest::newRow("trimmed") << "  ISC License  "
                                 << "ISC License";
        QTest::newRow("ideographic full stop") << QStringLiteral("許可証。本文") << "許可証";
        QTest::newRow("70 characters stay") << seventy << seventy;
        QTest::newRow("71 characters: 70 and ...") << seventy + u'b' << seventy + "...";
        // 72 characters come before ". More", so the length limit applies before the full stop: 70
        // plus "...".
        QTest::newRow("long before the full stop") << seventy + "bc. More" << seventy + "...";
        QTest::newRow("link cut at a space") << "https://opensource.org/licenses/MIT applies. Rest"
                                             << "https://opensource.org/licenses/MIT";
        QTest::newRow("link cut at a comma") << "http://www.apache.org/licenses/LICENSE-2.0,see"
                                             << "http://www.apache.org/licenses/LICENSE-2.0";
        QTest::newRow("link cut at a full-width comma")
            << QStringLiteral("https://example.org/a\uFF0Cb") << "https://example.org/a";
        // Full stops inside a link do not end the summary.
        QTest::newRow("link keeps its full stops") << "https://www.debian.org/doc"
                                                   << "https://www.debian.org/doc";
        QTest::newRow("line comment marker") << "// Copyright 2020 The Authors. All rights"
                                             << "Copyright 2020 The Authors";
        QTest::newRow("block comment marker") << "/*   BSD 3-Clause. Text"
                                              << "BSD 3-Clause";
        // Once the marker is stripped, nothing remains before the full stop, so the summary is
        // empty rather than the text after it.
        QTest::newRow("marker only") << "// . rest"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void summaryOfOneLicense() {
        QFETCH(QString, firstParagraph);
        QFETCH(QString, summary);
        QCOMPARE(licenseSummaryOf(firstParagraph), summary);
        // A single licence is summarised from its first paragraph only, so a second paragraph must
        // leave the result unchanged.
        QCOMPARE(licenseSummary({{{firstParagraph, 0}, {QStringLiteral("Second."), 0}}}), summary);
    }

    void summaryOfSeveralLicenses() {
        const OrvLicenseParagraphs one = paragraphs({{"MIT License", 0}});
        // Two or more licences give a count instead of text, and no licences give a null QString.
        QCOMPARE(licenseSummary({one, one}), QStringLiteral("2 licenses."));
        QCOMPARE(licenseSummary({one, one, one}), QStringLiteral("3 licenses."));
        QCOMPARE(licenseSummary({}), QString());
    }

    void paragraphsOfText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OrvLicenseParagraphs>("expected");

        QTest::newRow("blank lines part, lines join")
            << "MIT License\n\nPermission is\n  hereby granted.\n\n\nTHE SOFTWARE\n"
            << paragraphs(
                   {{"MIT License", 0}, {"Permission is hereby granted.", 0}, {"THE SOFTWARE", 0}});
        // The rows imply one level per two columns, with a tab worth four. Two spaces give 1, four
        // spaces or a tab give 2, and ten spaces give 5.
        QTest::newRow("indent from the first line")
            << "Terms\n\n  0. Definitions\n\n    a) You must\n  keep it\n\n\tTabbed"
            << paragraphs({{"Terms", 0},
                           {"0. Definitions", 1},
                           {"a) You must keep it", 2},
                           {"Tabbed", 2}});
        // A first line indented by 20 columns marks a centred heading and gets centredIndent,
        // whereas ten columns still count as an ordinary indent.
        QTest::newRow("centred heading")
            << "                    GNU GENERAL PUBLIC LICENSE\n                       Version 2\n"
               "\nText"
            << paragraphs(
                   {{"GNU GENERAL PUBLIC LICENSE Version 2", OrvLicenseParagraph::centredIndent},
                    {"Text", 0}});
        QTest::newRow("ten columns are still an indent")
            << "          ten" << paragraphs({{"ten", 5}});
        // Both "\r\n" and a lone "\r" end a line, and a blank "\r\n" line still separates
        // paragraphs.
        QTest::newRow("carriage returns")
            << "One\r\ntwo\r\n\r\nThree\rfour" << paragraphs({{"One two", 0}, {"Three four", 0}});
        // The leading stanza that starts with "Format:" is dropped. A line holding only " ."
        // splits a paragraph as a blank line would, and the one-space continuation indent gives
        // level 0.
        QTest::newRow("Debian copyright: header stanza left out, dot lines part")
            << "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
               "Upstream-Name: zlib\nSource: http://zlib.net/\n\n"
               "Files: *\nCopyright: 1995 Jean-loup Gailly.\nLicense: Zlib\n\n"
               "License: Zlib\n This software is provided\n as-is.\n .\n Permission is granted\n"
            << paragraphs({{"Files: * Copyright: 1995 Jean-loup Gailly. License: Zlib", 0},
                           {"License: Zlib This software is provided as-is.", 0},
                           {"Permission is granted", 0}});
        // The Format stanza is only left out at the very start of the text.
        QTest::newRow("Format elsewhere is text")
            << "Intro\n\nFormat: none" << paragraphs({{"Intro", 0}, {"Format: none", 0}});
        QTest::newRow("nothing") << "\n  \n" << OrvLicenseParagraphs();
    }
    void paragraphsOfText() {
        QFETCH(QString, text);
        QFETCH(OrvLicenseParagraphs, expected);
        const OrvLicenseParagraphs actual = licenseParagraphs(text);
        // Comparing paragraph by paragraph first points at the one that differs; the size check
        // afterwards catches extra or missing paragraphs.
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i) {
            QCOMPARE(actual[i].text, expected[i].text);
            QCOMPARE(actual[i].indent, expected[i].indent);
        }
        QCOMPARE(actual.size(), expected.size());
    }

    // Sorting ignores case, while names equal apart from case stay in the order they were added,
    // so "abc" comes ahead of "ABC".
    void packagesInCaseInsensitiveOrder() {
        OrvLicenseRegistry registry;
        registry.addLicense(QStringLiteral("zlib"), QStringLiteral("Zlib."));
        registry.addLicense(QStringLiteral("Qt 6"), QStringLiteral("LGPL."));
        registry.addLicense(QStringLiteral("libcurl"), QStringLiteral("curl."));
        registry.addLicense(QStringLiteral("QCoro"), QStringLiteral("MIT."));
        registry.addLicense(QStringLiteral("Geist"), QStringLiteral("OFL."));
        registry.addLicense(QStringLiteral("Lucide"), QStringLiteral("ISC."));
        registry.addLicense(QStringLiteral("abc"), QStringLiteral("first abc."));
        registry.addLicense(QStringLiteral("ABC"), QStringLiteral("second ABC."));

        const QList<OrvPackageLicense> packages = registry.packages();
        QCOMPARE(namesOf(packages), QStringList({"abc", "ABC", "Geist", "libcurl", "Lucide",
                                                 "QCoro", "Qt 6", "zlib"}));
        // Distinct summaries show that abc and ABC remain separate packages rather than being
        // merged.
        QCOMPARE(packages[0].summary, QStringLiteral("first abc"));
        QCOMPARE(packages[1].summary, QStringLiteral("second ABC"));
    }

    // Licences added under the same name join one package in the order they were added, even with
    // another package added in between.
    void severalLicensesOfOnePackage() {
        OrvLicenseRegistry registry;
        registry.addLicense(QStringLiteral("Qt 6"), QStringLiteral("LGPL-3.\n\nText one."));
        registry.addLicense(QStringLiteral("Other"), QStringLiteral("Other."));
        registry.addLicense(QStringLiteral("Qt 6"), QStringLiteral("GPL-2."));
        registry.addLicense(QStringLiteral("Qt 6"), QStringLiteral("  FDL.\n\nText three."));

        const QList<OrvPackageLicense> packages = registry.packages();
        QCOMPARE(namesOf(packages), QStringList({"Other", "Qt 6"}));
        const OrvPackageLicense& qt = packages[1];
        // Three licences under one package give the count summary.
        QCOMPARE(qt.summary, QStringLiteral("3 licenses."));
        // Each later licence is preceded by a separator paragraph, and the leading spaces of "
        // FDL." become indent 1. No separator follows the last licence.
        const OrvLicenseParagraphs expected = paragraphs({{"LGPL-3.", 0},
                                                          {"Text one.", 0},
                                                          {"SEP", 0},
                                                          {"GPL-2.", 0},
                                                          {"SEP", 0},
                                                          {"FDL.", 1},
                                                          {"Text three.", 0}});
        QCOMPARE(qt.paragraphs.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(qt.paragraphs[i].text, expected[i].text);
            QCOMPARE(qt.paragraphs[i].indent, expected[i].indent);
        }
        QVERIFY(qt.paragraphs[2].isSeparator());
        QVERIFY(!qt.paragraphs.last().isSeparator());
        QCOMPARE(packages[0].paragraphs, paragraphs({{"Other.", 0}}));
    }

    // The index lists files per package relative to the directory. The missing gone.txt is skipped
    // with one log line naming it, and Beta keeps its readable file.
    void indexLeavesOutWhatCannotBeRead() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath("index.json"),
                  R"({"packages": [{"name": "Beta", "files": ["1.txt", "gone.txt"]},
                                   {"name": "alpha", "files": ["2.txt"]}]})");
        writeFile(dir.filePath("1.txt"), "Beta licence.\n");
        writeFile(dir.filePath("2.txt"), "Alpha licence.\n");

        LogCapture log("OrvLicenseRegistry");
        const QList<OrvPackageLicense> packages =
            OrvLicenseRegistry::fromIndex(dir.path()).packages();
        // The index lists Beta first, but the registry sorts the names.
        QCOMPARE(namesOf(packages), QStringList({"alpha", "Beta"}));
        QCOMPARE(packages[1].summary, QStringLiteral("Beta licence"));
        QCOMPARE(LogCapture::lines().size(), 1);
        QVERIFY(LogCapture::lines().first().message.contains(QLatin1String("gone.txt")));
    }

    // A missing index.json and one that is not JSON both give an empty registry, each with one log
    // line.
    void missingOrDamagedIndexGivesNothing() {
        QTemporaryDir dir;
        LogCapture log("OrvLicenseRegistry");
        QVERIFY(OrvLicenseRegistry::fromIndex(dir.path()).isEmpty());
        writeFile(dir.filePath("index.json"), "{not json");
        QVERIFY(OrvLicenseRegistry::fromIndex(dir.path()).isEmpty());
        QCOMPARE(LogCapture::lines().size(), 2);
    }

    // The build gathers the licences of what the program ships; Tallyscope's own is always
    // there, and whatever else was installed comes in order.
    void compiledInRegistry() {
        const QList<OrvPackageLicense> packages = OrvLicenseRegistry::compiledIn().packages();
        const QStringList names = namesOf(packages);
        QVERIFY2(names.contains(QStringLiteral("Tallyscope")), qPrintable(names.join(", ")));
        // The expected order is a stable case-insensitive sort, the same rule
        // packagesInCaseInsensitiveOrder checks.
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(names, sorted);
        for (const OrvPackageLicense& package : packages) {
            // Every compiled-in package must carry at least one paragraph.
            QVERIFY2(!package.paragraphs.isEmpty(), qPrintable(package.packageName));
            if (package.packageName == QLatin1String("Tallyscope")) {
                QCOMPARE(package.summary, QStringLiteral("MIT License"));
            }
        }
    }

    void sourceAnswersOnALaterTurn() {
        OrvLicenseRegistry registry;
        registry.addLicense(QStringLiteral("b"), QStringLiteral("B."));
        registry.addLicense(QStringLiteral("A"), QStringLiteral("A."));
        OrvRegistryLicenseSource source(registry);

        bool answered = false;
        QList<OrvPackageLicense> received;
        // packages() must leave the task unfinished; the continuation is expected only after the
        // event loop runs.
        QCoro::Task<QList<OrvPackageLicense>> task = source.packages();
        task.then([&](QList<OrvPackageLicense> packages) {
            answered = true;
            received = std::move(packages);
        });
        // Checked before any events are processed, so a source that answered synchronously would
        // fail here.
        QVERIFY(!answered);
        // QTRY_VERIFY processes events until the continuation has run or the timeout expires.
        QTRY_VERIFY(answered);
        // The source passes on the registry's sorted order.
        QCOMPARE(namesOf(received), QStringList({"A", "b"}));
    }

    // Without a provider above the widget, of() returns a registry-backed source. With an
    // OrvProvider on the widget, it returns what the provider's create function made.
    void sourceFoundFromContext() {
        QWidget outside;
        QVERIFY(dynamic_cast<OrvRegistryLicenseSource*>(&OrvLicenseSource::of(&outside)));

        auto* child = new QWidget;
        OrvProvider<OrvLicenseSource> provider(
            {.create = [](QWidget*) { return std::make_unique<FixedSource>(); }}, child);
        QVERIFY(dynamic_cast<FixedSource*>(&OrvLicenseSource::of(child)));
    }
};

QTEST_MAIN(TestLicenses)
#include "tst_licenses.moc"
