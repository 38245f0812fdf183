#pragma once

#include <QPointer>
#include <QWidget>

namespace tallyscope {

// The key of the root page navigator: code without a context of its own reaches the root of the
// screen tree through it.
class OrvNavigatorKey {
public:
    // The navigator while it exists; nullptr before it was attached and after it is gone.
    QWidget* currentContext() const;

    // The root frame hands the key to its navigator.
    void attach(QWidget* navigator);
    // Detaches only the navigator that is attached.
    void detach(const QWidget* navigator);

private:
    QPointer<QWidget> m_navigator;
};

// The one global key, made at its first use.
OrvNavigatorKey& navigatorKey();

} // namespace tallyscope
