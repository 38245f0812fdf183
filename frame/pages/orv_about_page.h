#pragma once

#include "frame/pages/orv_about_info.h"
#include "state/orv_component.h"

#include <QCoro/QCoroTask>

class QListView;
class QModelIndex;

namespace tallyscope {

class OrvCard;
class OrvLicenseListModel;
class OrvScaffold;
class OrvText;

// "/about": the application's name, version and description above the list of the licences of
// the software it contains. Each entry shows the package name, the summary and a chevron, and
// opens "/license" with the package's text. The licences are read once, when the page enters
// the tree, without awaiting them, and shown all at once when the reading has ended, if the
// page is still there.
class OrvAboutPage : public OrvComponent {
    Q_OBJECT

public:
    explicit OrvAboutPage(OrvAboutInfo info, QWidget* parent = nullptr);

    const OrvAboutInfo& info() const { return m_info; }
    // The published entries (empty until the reading has ended).
    OrvLicenseListModel* entries() const { return m_entries; }
    QListView* licenseList() const { return m_list; }
    OrvScaffold* scaffold() const { return m_scaffold; }
    // Whether the reading has ended and its entries are published.
    bool licensesLoaded() const { return m_loaded; }

    // Opens "/license" for the entry in row.
    void openLicense(int row);

protected:
    void initState() override;
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<> loadLicenses(OrvAboutPage* page);
    void refreshInsets();

    OrvAboutInfo m_info;
    OrvLicenseListModel* m_entries;
    OrvText* m_title;
    OrvText* m_version;
    OrvCard* m_infoCard;
    OrvCard* m_licenseCard;
    QListView* m_list;
    QWidget* m_body;
    OrvScaffold* m_scaffold;
    bool m_loaded = false;
};

} // namespace tallyscope
