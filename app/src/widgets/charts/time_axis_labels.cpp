/*
 * Turns date keys into bar labels. fitLabels parses each key and builds its text, then tries the
 * tiers from densest to sparsest through placeTier. It takes the first tier whose labels all fit
 * without colliding and that keeps at least one label. If no tier does, it walks back from the
 * sparsest tier, dropping colliding labels instead of failing, and takes the first tier that keeps
 * any label. Bars left unchosen get "".
 */
#include "widgets/charts/time_axis_labels.h"

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

namespace tallyscope {

namespace {

// Dutch abbreviations end in a full stop ("jul."), which only adds width under a bar.
QString shortMonthName(int month, const QLocale& locale) {
    QString name = locale.standaloneMonthName(month, QLocale::ShortFormat);
    if (name.endsWith(u'.')) {
        name.chop(1);
    }
    return name;
}

QDate dateOfDayKey(const QString& key) {
    // Only keys of exactly the YYYY-MM-DD length are parsed; any other key gives an invalid date.
    return key.size() == 10 ? QDate::fromString(key, Qt::ISODate) : QDate();
}

QDate dateOfMonthKey(const QString& key) {
    // Appends "-01" so a month key parses as the first day of that month.
    return key.size() == 7 ? QDate::fromString(key + QStringLiteral("-01"), Qt::ISODate) : QDate();
}

// A bar's index and the horizontal extent of its text centred under it.
struct Candidate {
    qsizetype bar;
    qreal left;
    qreal right;
};

using Tier = std::function<bool(const QDate&)>;

// The candidates of a tier that stay inside the bounds, or nothing when two of them collide.
std::optional<QList<Candidate>> placeTier(const QList<QDate>& dates, const QStringList& texts,
                                          const Tier& tier, const QFontMetricsF& metrics,
                                          const BarPlacement& placement, bool thin) {
    QList<Candidate> kept;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        // Invalid dates, and bars the tier does not pick, are never labelled.
        if (!dates[i].isValid() || !tier(dates[i])) {
            continue;
        }
        const qreal width = metrics.horizontalAdvance(texts[i]);
        // Example: firstCentre 20, step 30 and bar 2 give centre 80; a text 40 wide then spans
        // 60..100.
        const qreal centre = placement.firstCentre + static_cast<qreal>(i) * placement.step;
        const Candidate candidate{i, centre - width / 2, centre + width / 2};
        // A label that would cross the bounds is skipped without failing the tier, so an edge
        // label is left out.
        if (candidate.left < placement.minX || candidate.right > placement.maxX) {
            continue;
        }
        // Labels are placed left to right, so only the last kept one can be too close.
        if (!kept.isEmpty() && candidate.left - kept.last().right < axisLabelGap) {
            if (!thin) {
                // A collision rejects the whole tier.
                return std::nullopt;
            }
            // Thinning drops this label and goes on, so labels further left win.
            continue;
        }
        kept.append(candidate);
    }
    return kept;
}

// keys read as dates by dateOf and written by textOf.
QStringList fitLabels(const QStringList& keys, QDate (*dateOf)(const QString&),
                      QString (*textOf)(const QString&, const QLocale&), const QLocale& locale,
                      const QList<Tier>& tiers, const QFontMetricsF& metrics,
                      const BarPlacement& placement) {
    QList<QDate> dates;
    QStringList texts;
    for (const QString& key : keys) {
        dates << dateOf(key);
        texts << textOf(key, locale);
    }
    QStringList labels(dates.size());
    std::optional<QList<Candidate>> chosen;
    for (const Tier& tier : tiers) {
        chosen = placeTier(dates, texts, tier, metrics, placement, false);
        // A tier that keeps no label, such as Mondays in a range without one, is passed over for a
        // sparser tier.
        if (chosen && !chosen->isEmpty()) {
            break;
        }
        // Cleared so that an empty list from the last tier does not stop the fallback below.
        chosen.reset();
    }
    // None fits whole: the sparsest choice that keeps a label, thinned; every bar as the last
    // resort, when the natural boundaries all fall where a label would leave the chart.
    for (auto tier = tiers.crbegin(); !chosen && tier != tiers.crend(); ++tier) {
        // With thin set, placeTier never returns nothing, so chosen holds a list here.
        chosen = placeTier(dates, texts, *tier, metrics, placement, true);
        if (chosen->isEmpty()) {
            chosen.reset();
        }
    }
    // Not even thinning keeps a label, so every bar stays "".
    if (!chosen) {
        return labels;
    }
    for (const Candidate& candidate : *chosen) {
        labels[candidate.bar] = texts[candidate.bar];
    }
    return labels;
}

} // namespace

QString dayAxisLabel(const QString& dayKey, const QLocale& locale) {
    const QDate date = dateOfDayKey(dayKey);
    if (!date.isValid()) {
        return {};
    }
    return QString::number(date.day()) + u' ' + shortMonthName(date.month(), locale);
}

QString rangeMonthAxisLabel(const QString& monthKey, const QLocale& locale) {
    const QDate date = dateOfMonthKey(monthKey);
    if (!date.isValid()) {
        return {};
    }
    return shortMonthName(date.month(), locale) + u' ' + QString::number(date.year());
}

QStringList fitDayLabels(const QStringList& keys, const QLocale& locale,
                         const QFontMetricsF& metrics, const BarPlacement& placement) {
    // Ordered from densest to sparsest, the order fitLabels relies on.
    const QList<Tier> tiers{
        [](const QDate&) { return true; },
        [](const QDate& d) { return d.dayOfWeek() == Qt::Monday; },
        [](const QDate& d) { return d.day() == 1; },
        [](const QDate& d) { return d.day() == 1 && (d.month() - 1) % 3 == 0; },
        [](const QDate& d) { return d.day() == 1 && d.month() == 1; },
    };
    return fitLabels(keys, dateOfDayKey, dayAxisLabel, locale, tiers, metrics, placement);
}

QStringList fitMonthLabels(const QStringList& keys, const QLocale& locale,
                           const QFontMetricsF& metrics, const BarPlacement& placement) {
    // Ordered from densest to sparsest; the year tiers pick January of years divisible by 2, 5 or
    // 10.
    const QList<Tier> tiers{
        [](const QDate&) { return true; },
        [](const QDate& d) { return (d.month() - 1) % 3 == 0; },
        [](const QDate& d) { return (d.month() - 1) % 6 == 0; },
        [](const QDate& d) { return d.month() == 1; },
        [](const QDate& d) { return d.month() == 1 && d.year() % 2 == 0; },
        [](const QDate& d) { return d.month() == 1 && d.year() % 5 == 0; },
        [](const QDate& d) { return d.month() == 1 && d.year() % 10 == 0; },
    };
    return fitLabels(keys, dateOfMonthKey, rangeMonthAxisLabel, locale, tiers, metrics, placement);
}

} // namespace tallyscope
