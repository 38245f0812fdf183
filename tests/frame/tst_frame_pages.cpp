#include "frame/pages/license_paragraph_look.h"
#include "frame/pages/orv_license_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tallyscope;

namespace {

QList<OrvPackageLicense> threePackages() {
    return {
        {QStringLiteral("Geist"),
         QStringLiteral("Copyright (c) 2023 Vercel"),
         {{QStringLiteral("Copyright (c) 2023 Vercel."), 0}}},
        {QStringLiteral("libcurl"), QStringLiteral("curl"), {{QStringLiteral("curl."), 0}}},
        {QStringLiteral("Qt 6"),
         QStringLiteral("2 licenses."),
         {{QStringLiteral("LGPL."), 0},
          OrvLicenseParagraph::separator(),
          {QStringLiteral("GPL."), 0}}},
    };
}

} // namespace

using Kind = LicenseParagraphLook::Kind;
Q_DECLARE_METATYPE(LicenseParagraphLook::Kind)

class TestFramePages : public QObject {
    Q_OBJECT

private slots:
    void paragraphLook_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("indent");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("separator") << "SEP" << 0 << Kind::divider << QMargins(0, 0, 0, 20);
        QTest::newRow("SEP indented is text") << "SEP" << 1 << Kind::text << QMargins(20, 0, 0, 20);
        QTest::newRow("heading, no left inset")
            << "GNU GENERAL PUBLIC LICENSE" << -1 << Kind::heading << QMargins(0, 0, 0, 20);
        QTest::newRow("plain") << "Permission is granted" << 0 << Kind::text
                               << QMargins(0, 0, 0, 20);
        QTest::newRow("indent 2 is inset by 40")
            << "a) You must" << 2 << Kind::text << QMargins(40, 0, 0, 20);
    }
    void paragraphLook() {
        QFETCH(QString, text);
        QFETCH(int, indent);
        QFETCH(Kind, kind);
        QFETCH(QMargins, margins);
        const LicenseParagraphLook look = licenseParagraphLook({text, indent}, 20);
        QCOMPARE(look.kind, kind);
        QCOMPARE(look.margins, margins);
    }

    void licenseListModel() {
        OrvLicenseListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setPackages(threePackages());
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        const QModelIndex qt = model.index(2, 0);
        QCOMPARE(qt.data().toString(), QStringLiteral("Qt 6"));
        QCOMPARE(qt.data(OrvLicenseListModel::summaryRole).toString(),
                 QStringLiteral("2 licenses."));
        const auto paragraphs =
            qt.data(OrvLicenseListModel::paragraphsRole).value<OrvLicenseParagraphs>();
        QCOMPARE(paragraphs.size(), 3);
        QVERIFY(paragraphs[1].isSeparator());
        QCOMPARE(model.package(1).packageName, QStringLiteral("libcurl"));
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.data(model.index(3, 0)).isValid());

        model.setPackages({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestFramePages)
#include "tst_frame_pages.moc"
