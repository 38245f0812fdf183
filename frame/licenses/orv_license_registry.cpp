/*
 * Collects licence texts per package and turns them into display records. fromIndex reads
 * "index.json" and the files it lists, and passes each text to addLicense. packages() then parses
 * every stored text into paragraphs, builds each package's summary and sorts the records by name.
 * compiledIn registers the compiled-in resources and builds one registry from them the first time
 * it is called, and keeps that registry for the rest of the process.
 */
#include "frame/licenses/orv_license_registry.h"

#include "frame/licenses/license_text.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

// Q_INIT_RESOURCE cannot stand inside a namespace.
static void initLicenseResources() {
    Q_INIT_RESOURCE(orv_licenses);
}

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcOrvLicenseRegistry, "OrvLicenseRegistry")

const QString compiledInFolder = QStringLiteral(":/tallyscope/licenses");

} // namespace

void OrvLicenseRegistry::addLicense(const QString& packageName, const QString& text) {
    // The search compares names exactly and with case, so "Qt" and "qt" become two packages, each
    // with a record of its own.
    const auto found = std::find_if(m_packages.begin(), m_packages.end(),
                                    [&](const Package& p) { return p.name == packageName; });
    if (found != m_packages.end()) {
        found->texts.append(text);
    } else {
        // A new package goes to the end, so m_packages keeps first-seen order; only packages()
        // sorts.
        m_packages.push_back({packageName, {text}});
    }
}

QList<OrvPackageLicense> OrvLicenseRegistry::packages() const {
    QList<OrvPackageLicense> records;
    records.reserve(static_cast<qsizetype>(m_packages.size()));
    for (const Package& package : m_packages) {
        QList<OrvLicenseParagraphs> licenses;
        OrvLicenseParagraphs all;
        // For texts A and B, licenses becomes [A's paragraphs, B's paragraphs] and all becomes A's
        // paragraphs, SEP, B's paragraphs. Because the check is on all, no separator precedes the
        // first paragraph, and a first licence that parses to nothing gets no separator after it.
        for (const QString& text : package.texts) {
            licenses.append(licenseParagraphs(text));
            if (!all.isEmpty()) {
                all.append(OrvLicenseParagraph::separator());
            }
            all.append(licenses.last());
        }
        // licenseSummary gets the licences one by one rather than the joined list, so its "<count>
        // licenses." counts texts.
        records.append({package.name, licenseSummary(licenses), all});
    }
    // Because the sort is stable, names that are equal without case keep their adding order: "Qt"
    // added before "qt" stays first.
    std::stable_sort(records.begin(), records.end(),
                     [](const OrvPackageLicense& a, const OrvPackageLicense& b) {
                         return a.packageName.compare(b.packageName, Qt::CaseInsensitive) < 0;
                     });
    return records;
}

OrvLicenseRegistry OrvLicenseRegistry::fromIndex(const QString& folder) {
    OrvLicenseRegistry registry;
    const QDir dir(folder);
    QFile indexFile(dir.filePath(QStringLiteral("index.json")));
    // A missing index gives an empty registry and a warning, not a failure.
    if (!indexFile.open(QIODevice::ReadOnly)) {
        qCWarning(lcOrvLicenseRegistry).noquote()
            << "No licence index at" << indexFile.fileName() << "-" << indexFile.errorString();
        return registry;
    }
    QJsonParseError error;
    const QJsonDocument index = QJsonDocument::fromJson(indexFile.readAll(), &error);
    // A parse error also gives the empty registry, with nothing partly read.
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcOrvLicenseRegistry).noquote()
            << "Licence index" << indexFile.fileName() << "unreadable:" << error.errorString();
        return registry;
    }
    // Missing keys or values of the wrong type read as empty. Without "packages" there are no
    // records, an entry without "name" gets "", and an entry without "files" adds nothing.
    const QJsonArray packages = index.object().value(QLatin1String("packages")).toArray();
    for (const QJsonValue& entry : packages) {
        const QString name = entry.toObject().value(QLatin1String("name")).toString();
        const QJsonArray files = entry.toObject().value(QLatin1String("files")).toArray();
        for (const QJsonValue& fileName : files) {
            // File names resolve inside folder; QDir::filePath leaves an absolute name as it is.
            QFile file(dir.filePath(fileName.toString()));
            if (!file.open(QIODevice::ReadOnly)) {
                qCCritical(lcOrvLicenseRegistry).noquote()
                    << "Licence of" << name << "unreadable:" << file.fileName() << "-"
                    << file.errorString();
                continue;
            }
            // The text is read as UTF-8. The same name in several entries merges into one package
            // through addLicense.
            registry.addLicense(name, QString::fromUtf8(file.readAll()));
        }
    }
    return registry;
}

const OrvLicenseRegistry& OrvLicenseRegistry::compiledIn() {
    // Registered explicitly, so the resources are there however the frame is linked (a static
    // build's linker drops objects nothing references).
    static const OrvLicenseRegistry registry = [] {
        // The resources must be registered before fromIndex opens ":/tallyscope/licenses". The
        // function-local static runs this lambda only once, even when several threads call at the
        // same time.
        initLicenseResources();
        return fromIndex(compiledInFolder);
    }();
    return registry;
}

} // namespace tallyscope
