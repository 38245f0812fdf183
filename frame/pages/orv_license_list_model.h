#pragma once

#include "frame/licenses/orv_package_license.h"

#include <QAbstractListModel>
#include <QList>

namespace tallyscope {

// The about page's licence entries, one row per package: the name as display text, the summary
// and the paragraphs under roles of their own. Empty until the page publishes the entries,
// which it does once, all at a time.
class OrvLicenseListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { summaryRole = Qt::UserRole + 1, paragraphsRole };

    explicit OrvLicenseListModel(QObject* parent = nullptr);

    void setPackages(QList<OrvPackageLicense> packages);
    const QList<OrvPackageLicense>& packages() const { return m_packages; }
    // The package of a valid row.
    const OrvPackageLicense& package(int row) const { return m_packages.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<OrvPackageLicense> m_packages;
};

} // namespace tallyscope
