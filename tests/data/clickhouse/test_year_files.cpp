#include "test_year_files.h"

#include <QFile>
#include <QRandomGenerator>

namespace tallyscope::testing {

namespace {

QString pick(QRandomGenerator& random, const QStringList& from) {
    return from[qsizetype(random.bounded(quint32(from.size())))];
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString timeField(QRandomGenerator& random, int year) {
    static const QStringList zones{"",       "",       "Z",      "z",     "+01:00", "-05:00",
                                   "+14:00", "-12:00", " +0530", "+0100", "-03"};
    const QString zone = pick(random, zones);
    int month = 1 + int(random.bounded(12));
    int day = 1 + int(random.bounded(28));
    int hour = int(random.bounded(24));
    const int minute = int(random.bounded(60));
    const int second = int(random.bounded(60));
    switch (random.bounded(10)) {
    case 0: // the last minutes of the year
        month = 12;
        day = 31;
        hour = 23;
        break;
    case 1: // the first minutes of the year
        month = 1;
        day = 1;
        hour = 0;
        break;
    case 2: // near a midnight
    case 3:
        hour = random.bounded(2) ? 23 : 0;
        break;
    case 4: // the grammar's odd corners: a month and a day that carry over
        return QStringLiteral("%1-%2-%3T%4:%5")
                   .arg(year)
                   .arg(pick(random, {"13", "00", "12"}), pick(random, {"00", "32", "31"}),
                        twoDigits(hour), twoDigits(minute)) +
               zone;
    case 5: // compact, with a fraction
        return QStringLiteral("%1%2%3T%4%5%6.%7")
                   .arg(year)
                   .arg(twoDigits(month), twoDigits(day), twoDigits(hour), twoDigits(minute),
                        twoDigits(second))
                   .arg(random.bounded(1'000'000'000)) +
               zone;
    default:
        break;
    }
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
               .arg(year)
               .arg(twoDigits(month), twoDigits(day), twoDigits(hour), twoDigits(minute),
                    twoDigits(second)) +
           zone;
}

} // namespace

QStringList hostileNames() {
    return {QStringLiteral("O'Brien"),
            QStringLiteral("it''s"),
            QStringLiteral("back\\slash"),
            QStringLiteral("ends in \\"),
            QStringLiteral("\\'; DROP TABLE runs; --"),
            QStringLiteral("'; DROP TABLE tallyscope.runs; --"),
            QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("byte"),
            QStringLiteral("carriage\rreturn"),
            QStringLiteral("\\N"),
            QStringLiteral("ünïcödé 日本語 🚀"),
            QStringLiteral("`tick` \"double\""),
            QStringLiteral("%s %d %n"),
            QStringLiteral("bell\x07 and delete\x7f"),
            QStringLiteral("/* comment */ -- dash"),
            QStringLiteral("e\u0301 combining"),
            QStringLiteral("\\x41\\0\\n"),
            QStringLiteral("'"),
            QString(300, u'x')};
}

void writeYearFile(const QString& folder, int year, int lines, std::uint32_t seed) {
    QRandomGenerator random(seed * 7919u + std::uint32_t(year));
    const QStringList hostile = hostileNames();
    QStringList apps{"Invoicer", "Ledger Sync", "Ledger  Sync", " Rostra ", "", "Tally"};
    QStringList users{"",      "--",   " --",  "unknown", " jdoe", "jdoe ", "jd  oe",
                      "jd oe", "JDoe", "amy",  "bob",     "carol", "dave",  "erin",
                      "frank", "gwen", "hank", "ivy",     "jon",   "kim",   "lee"};
    QStringList systems{"macOS 14", "Windows 11", "Windows  11", "",
                        "  ",       "--",         "unknown",     "Ubuntu 24.04"};
    apps += hostile;
    users += hostile;
    systems += hostile;
    QByteArray text;
    for (int line = 0; line < lines; ++line) {
        if (random.bounded(50) == 0) {
            text += pick(random, {"timestamp\tapp\tversion\tuser\tmachine\tos", "   ",
                                  "2025/06/01 10:00\tApp\tx\tu\tm\tos", "2025-06-01\tcut\tshort"})
                        .toUtf8() +
                    '\n';
            continue;
        }
        const QString fields[] = {
            timeField(random, year), pick(random, apps), "1.0", pick(random, users), "WS-1",
            pick(random, systems)};
        text += QStringList(std::begin(fields), std::end(fields)).join(u'\t').toUtf8() + '\n';
    }
    QFile file(QStringLiteral("%1/record-%2.tsv").arg(folder).arg(year));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

} // namespace tallyscope::testing
