#pragma once

#include "frame/pages/orv_license_detail.h"
#include "state/orv_component.h"

#include <QList>

class QVBoxLayout;

namespace tallyscope {

class OrvScaffold;
class OrvScrollContainerV2;

// "/license": the full licence text of one package, one element per paragraph (a divider
// between two licences, a centred heading in bold, the rest as plain text), indented by the
// paragraph's indent, below an app bar with the package name and a back button.
class OrvLicensePage : public OrvComponent {
    Q_OBJECT

public:
    // A paragraph's step of indent, and the gap below each.
    static constexpr int paragraphInset = 20;

    explicit OrvLicensePage(OrvLicenseDetail detail, QWidget* parent = nullptr);

    const OrvLicenseDetail& detail() const { return m_detail; }
    OrvScaffold* scaffold() const { return m_scaffold; }
    OrvScrollContainerV2* scroller() const { return m_scroller; }
    // One per paragraph, in order.
    const QList<QWidget*>& elements() const { return m_elements; }

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;

private:
    void refreshInsets();

    OrvLicenseDetail m_detail;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QList<QWidget*> m_elements;
    OrvScrollContainerV2* m_scroller;
    OrvScaffold* m_scaffold;
};

} // namespace tallyscope
