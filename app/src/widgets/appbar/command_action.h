#pragma once

#include <QAction>
#include <QString>

namespace tallyscope {

// A command: a QAction that also carries the accessible name of the controls that trigger it.
// An icon button shows neither the text nor the tool tip, so a screen reader needs a name of
// its own; it changes, with the texts, on changed().
class CommandAction : public QAction {
    Q_OBJECT

public:
    explicit CommandAction(QObject* parent = nullptr);

    const QString& accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name);

private:
    QString m_accessibleName;
};

} // namespace tallyscope
