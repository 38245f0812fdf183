#pragma once

#include "state/orv_component.h"

#include <QList>
#include <QPointer>

#include <typeinfo>

namespace tallyscope {

// The untyped part of a provider node: the record that look-ups find by the exact provided type,
// and the components that subscribed to it.
class OrvProviderBase : public OrvComponent {
    Q_OBJECT

public:
    ~OrvProviderBase() override;

    // The exact type this node provides; look-ups compare it with the asked type.
    virtual const std::type_info& providedType() const = 0;
    // Whether create has produced the value (false before mounting or after create failed).
    virtual bool hasValue() const = 0;

    // The enclosed component (an empty zero-size widget when none was given).
    QWidget* child() const { return view(); }

    // Subscribes component (the nearest component at or above the asking widget) so that it
    // is told through didChangeDependencies() when this record's value changes.
    void addDependent(OrvComponent* component);
    bool hasDependent(const OrvComponent* component) const;
    // Tells every subscribed component that is still in the tree.
    void notifyDependents();

    // The nearest provider node of exactly `type` strictly above context, mounting it if it
    // has not entered the tree yet, so its value exists before anything below can use it.
    static OrvProviderBase* find(const QWidget* context, const std::type_info& type);
    // The component that a look-up from context subscribes: context itself or the nearest
    // component above it.
    static OrvComponent* nearestComponent(const QWidget* context);

protected:
    explicit OrvProviderBase(QWidget* parent);

    // Takes child (an empty zero-size widget when null) as the enclosed component. Called by the
    // typed provider once it is constructed: moving child here sends its subtree parent and style
    // changes, and a widget that looks up a provider then must find a complete node.
    void enclose(QWidget* child);

private:
    QList<QPointer<OrvComponent>> m_dependents;
};

} // namespace tallyscope
