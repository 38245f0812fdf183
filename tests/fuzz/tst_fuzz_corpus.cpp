/*
 * Runs every file of each fuzz target's corpus once through its target, as a data-driven Qt test.
 * targets() pairs a corpus folder name with a target function. corpusFile_data adds one row per
 * file, holding the target's index and the file's path. corpusFile reads that file and hands its
 * bytes to the target. A broken promise aborts the whole test process through require.
 */
#include "fuzz_targets.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

using namespace tallyscope::fuzzing;

namespace {

using Target = std::function<void(const std::uint8_t*, std::size_t)>;

const QList<std::pair<QString, Target>>& targets() {
    // Built on the first call; a row's target number is an index into this list.
    static const QList<std::pair<QString, Target>> all{
        {QStringLiteral("year_file_bytes"), yearFileBytes},
        {QStringLiteral("year_file_pieces"), yearFilePieces},
        {QStringLiteral("number_texts"), numberTexts},
        {QStringLiteral("preferences_reader"), preferencesReader},
    };
    return all;
}

} // namespace

// Every file of every fuzz target's corpus (seeds and reproducers of earlier findings) run
// through the target once, built with the normal compiler: a regression suite of what the
// fuzzers found.
class TestFuzzCorpus : public QObject {
    Q_OBJECT

private slots:
    void corpusFile_data();
    void corpusFile();
};

void TestFuzzCorpus::corpusFile_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");

    for (qsizetype t = 0; t < targets().size(); ++t) {
        const QDir corpus(QStringLiteral(FUZZ_CORPUS_DIR "/") + targets()[t].first);
        // Sorting by name keeps the row order the same from run to run.
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        // An empty corpus is fatal, so a wrong folder name cannot let a target pass with no rows.
        if (files.isEmpty()) {
            qFatal("the corpus of %s is empty", qPrintable(targets()[t].first));
        }
        for (const QString& file : files) {
            QTest::addRow("%s/%s", qPrintable(targets()[t].first), qPrintable(file))
                << int(t) << corpus.filePath(file);
        }
    }
}

void TestFuzzCorpus::corpusFile() {
    QFETCH(int, target);
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The bytes stay owned by the QByteArray, which outlives the call.
    targets()[target].second(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             std::size_t(bytes.size()));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
