#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class QWidget;

namespace tallyscope {

// The root's bindings of intents (by name) to actions, for intents that no widget below handles
// itself. Each binding is a QAction on the owner, named after its intent and without a shortcut
// of its own. Triggering it runs the action; a failure cannot cross Qt's signal, so it goes to
// the error log (OrvApp, critical) and nothing else changes. invoke() runs an action and lets
// its failure through.
class OrvActionMap : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit OrvActionMap(QWidget* owner);

    // A new action for intent, or a new function for the one there.
    void bind(const QString& intent, Action action);

    QStringList intents() const;
    QAction* action(const QString& intent) const;
    // std::invalid_argument for an intent without a binding.
    void invoke(const QString& intent) const;

private:
    struct Binding {
        QAction* action;
        Action run;
    };

    QWidget* m_owner;
    std::map<QString, Binding> m_bindings;
};

// The intents of text fields that the frame does not support: "TextFieldSelectAllAndCopyIntent"
// and "TextFieldAppendTextIntent", each failing with NotImplementedException(<intent>).
void bindUnsupportedTextFieldIntents(OrvActionMap& actions);

} // namespace tallyscope
