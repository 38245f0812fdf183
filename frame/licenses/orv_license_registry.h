#pragma once

#include "frame/licenses/orv_package_license.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace tallyscope {

// The licence texts of the packages a program contains, kept per package in the order they
// were added.
class OrvLicenseRegistry {
public:
    // Adds one licence of the package; a package may have several.
    void addLicense(const QString& packageName, const QString& text);

    // One record per package, in ascending order of package name compared without regard to
    // case (the order of adding among equal names): the summary and the paragraphs of every
    // licence, a separator between two.
    QList<OrvPackageLicense> packages() const;

    bool isEmpty() const { return m_packages.empty(); }

    // The licences of what the program ships, gathered from the installed packages when it was
    // built (the compiled-in resources under ":/tallyscope/licenses"). A package whose licence
    // file was missing then is not there.
    static const OrvLicenseRegistry& compiledIn();
    // Reads a registry from an index ("index.json": {"packages": [{"name", "files": [...]}]})
    // and the licence files beside it in folder. Unreadable files are logged and left out.
    static OrvLicenseRegistry fromIndex(const QString& folder);

private:
    struct Package {
        QString name;
        QStringList texts;
    };
    std::vector<Package> m_packages;
};

} // namespace tallyscope
