/*
 * A flat list model over the package licences: setPackages swaps the whole list inside a model
 * reset, so attached views re-read every row rather than tracking single insertions.
 */
#include "frame/pages/orv_license_list_model.h"

namespace tallyscope {

OrvLicenseListModel::OrvLicenseListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void OrvLicenseListModel::setPackages(QList<OrvPackageLicense> packages) {
    beginResetModel();
    m_packages = std::move(packages);
    endResetModel();
}

int OrvLicenseListModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; any valid parent has none, which keeps the model flat.
    return parent.isValid() ? 0 : static_cast<int>(m_packages.size());
}

QVariant OrvLicenseListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, an out-of-range row or a child index yields an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const OrvPackageLicense& package = m_packages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return package.packageName;
    case Qt::ToolTipRole:
    case summaryRole:
        return package.summary;
    case paragraphsRole:
        return QVariant::fromValue(package.paragraphs);
    default:
        return {};
    }
}

QHash<int, QByteArray> OrvLicenseListModel::roleNames() const {
    // Keeps the standard role names and adds the two custom roles.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(summaryRole, "summary");
    names.insert(paragraphsRole, "paragraphs");
    return names;
}

} // namespace tallyscope
