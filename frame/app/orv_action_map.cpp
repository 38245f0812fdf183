/*
 * Binds intent names to actions, with one QAction per intent created on its first bind. Later
 * binds of the same intent replace only the function, so the QAction and its connection stay in
 * place. Triggering a QAction goes through invoke(), which looks the function up at that moment,
 * and any std::exception it throws is logged. The free function binds two intents whose actions
 * always throw.
 */
#include "frame/app/orv_action_map.h"

#include "core/not_implemented_exception.h"
#include "frame/app/orv_app_logging.h"

#include <QAction>
#include <QWidget>

#include <exception>
#include <stdexcept>
#include <utility>

namespace tallyscope {

// The map is a child of its owner and is destroyed with it. m_owner is kept so that each new
// QAction can be added to the owner.
OrvActionMap::OrvActionMap(QWidget* owner)
    : QObject(owner)
    , m_owner(owner) {}

void OrvActionMap::bind(const QString& intent, Action action) {
    // The QAction returned by action() remains the same object across rebinds.
    if (auto found = m_bindings.find(intent); found != m_bindings.end()) {
        found->second.run = std::move(action);
        return;
    }
    auto* qAction = new QAction(intent, this);
    qAction->setObjectName(intent);
    // The lambda captures the intent rather than the function, so a later rebind takes effect
    // without reconnecting.
    connect(qAction, &QAction::triggered, this, [this, intent] {
        try {
            invoke(intent);
        } catch (const std::exception& e) {
            qCCritical(lcOrvApp).noquote() << "The action of" << intent << "failed:" << e.what();
        }
    });
    // With no owner, the QAction exists but is not added to any widget.
    if (m_owner != nullptr) {
        m_owner->addAction(qAction);
    }
    m_bindings.emplace(intent, Binding{qAction, std::move(action)});
}

QStringList OrvActionMap::intents() const {
    QStringList result;
    // Because std::map is ordered, intents come out sorted by QString comparison, not in the order
    // they were bound.
    for (const auto& [intent, binding] : m_bindings) {
        result << intent;
    }
    return result;
}

QAction* OrvActionMap::action(const QString& intent) const {
    const auto found = m_bindings.find(intent);
    return found != m_bindings.end() ? found->second.action : nullptr;
}

void OrvActionMap::invoke(const QString& intent) const {
    const auto found = m_bindings.find(intent);
    if (found == m_bindings.end()) {
        throw std::invalid_argument(
            QStringLiteral("no action is bound to %1").arg(intent).toStdString());
    }
    // A copy: the action may bind its intent anew while it runs.
    const Action run = found->second.run;
    // An empty function is a valid binding that does nothing.
    if (run) {
        run();
    }
}

void bindUnsupportedTextFieldIntents(OrvActionMap& actions) {
    for (const QString& intent : {QStringLiteral("TextFieldSelectAllAndCopyIntent"),
                                  QStringLiteral("TextFieldAppendTextIntent")}) {
        actions.bind(intent, [intent] { throw NotImplementedException(intent); });
    }
}

} // namespace tallyscope
