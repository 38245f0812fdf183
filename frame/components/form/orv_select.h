#pragma once

#include "frame/components/form/orv_select_item_button.h"
#include "frame/components/form/orv_select_popup.h"
#include "frame/models/orv_widget_context.h"
#include "state/orv_component.h"

#include <QList>
#include <QPointer>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

namespace tallyscope {

class OrvDisabled;
class OrvSelectField;

// The untyped part of OrvSelect: the field, and the pop-up it opens with one item button per
// item, in order. The pop-up is made when it opens and deleted when it closes. Choosing an item
// closes the pop-up and then calls the change action.
class OrvSelectBase : public OrvComponent {
    Q_OBJECT

public:
    static constexpr int defaultMinWidth = 125;

    bool isDisabled() const;
    // Hides QWidget::setDisabled, which would not dim.
    void setDisabled(bool disabled);

    OrvSelectField* field() const { return m_field; }
    OrvSelectPopup* popup() const { return m_popup.data(); }
    bool isPopupOpen() const { return m_popup != nullptr; }
    void openPopup();
    void closePopup();

    // Where the select stands (app, or appbar inside an app bar), once in the tree.
    OrvWidgetContext widgetContext() const { return m_context; }

protected:
    OrvSelectBase(bool disabled, int minWidth, QWidget* parent);

    void initState() override;
    void rebuild() override;

    virtual int itemCount() const = 0;
    virtual OrvSelectItemButtonBase* makeItem(int index) = 0;
    virtual bool isSelectedItem(int index) const = 0;
    // What the field shows for the value; nothing without a value.
    virtual QWidget* makeValueView() = 0;
    virtual void choose(int index) = 0;

    // Shows the value again in the field.
    void refreshValue();

private:
    void pick(int index);

    OrvSelectField* m_field;
    OrvDisabled* m_disabled;
    QPointer<OrvSelectPopup> m_popup;
    OrvWidgetContext m_context = OrvWidgetContext::app;
    int m_minWidth;
};

// A select of items of type T: a field showing the selected value and a pop-up listing the items.
template <class T>
class OrvSelect : public OrvSelectBase {
public:
    // Shows the selected value in the field, with the field as context.
    using ValueBuilder = std::function<QWidget*(QWidget* context, const T& value)>;
    // Makes the pop-up's button for an item.
    using ItemBuilder = std::function<OrvSelectItemButton<T>*(const T& item)>;
    // Told the chosen item.
    using ChangeAction = std::function<void(std::optional<T> chosen)>;

    struct Settings {
        std::optional<T> value = std::nullopt;
        QList<T> items = {};
        ValueBuilder valueBuilder = {};
        ItemBuilder itemBuilder = {};
        ChangeAction onChanged = {};
        bool disabled = false;
        int minWidth = defaultMinWidth;
    };

    explicit OrvSelect(Settings settings, QWidget* parent = nullptr)
        : OrvSelectBase(settings.disabled, settings.minWidth, parent)
        , m_settings(std::move(settings)) {}

    const std::optional<T>& value() const { return m_settings.value; }
    void setValue(std::optional<T> value) {
        if constexpr (std::equality_comparable<T>) {
            if (value == m_settings.value) {
                return;
            }
        }
        m_settings.value = std::move(value);
        if (isMounted()) {
            refreshValue();
        }
    }
    const QList<T>& items() const { return m_settings.items; }
    void setItems(QList<T> items) { m_settings.items = std::move(items); }
    void setOnChanged(ChangeAction action) { m_settings.onChanged = std::move(action); }

protected:
    int itemCount() const override { return static_cast<int>(m_settings.items.size()); }

    OrvSelectItemButtonBase* makeItem(int index) override {
        return m_settings.itemBuilder(m_settings.items.at(index));
    }

    bool isSelectedItem(int index) const override {
        if constexpr (std::equality_comparable<T>) {
            return m_settings.value && *m_settings.value == m_settings.items.at(index);
        } else {
            return false;
        }
    }

    QWidget* makeValueView() override {
        if (!m_settings.value || !m_settings.valueBuilder) {
            return nullptr;
        }
        return m_settings.valueBuilder(this, *m_settings.value);
    }

    void choose(int index) override {
        if (m_settings.onChanged) {
            // The action may replace this select: it works on copies.
            const ChangeAction action = m_settings.onChanged;
            action(std::optional<T>(m_settings.items.at(index)));
        }
    }

private:
    Settings m_settings;
};

} // namespace tallyscope
