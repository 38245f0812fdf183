#pragma once

#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_widget_context.h"
#include "frame/schemes/orv_customer_scheme.h"
#include "frame/schemes/orv_padding_scheme.h"
#include "frame/themes/orv_color_scheme.h"
#include "state/orv_provider.h"

#include <memory>

class QWidget;

namespace tallyscope {

// What components read from their place in the widget tree. None of these subscribes the
// asking component; the look-ups of providers throw OrvProviderNotFoundException when the
// provider is missing.

// The colour scheme of the context's theme; a toolkit scheme is converted with
// OrvColorScheme::fromColorScheme.
OrvColorScheme colorScheme(const QWidget* context);

// The scheme of the nearest OrvCustomerSchemeModel.
const OrvCustomerScheme& customerScheme(const QWidget* context);

// The scheme's extension of type T for the mode of the nearest OrvDarkModeModel: the first
// one made for that mode, else the first of the type. Throws std::out_of_range when the scheme
// has none of type T.
template <class T>
std::shared_ptr<const T> ext(const OrvCustomerScheme& scheme, const QWidget* context) {
    return scheme.ext<T>(of<OrvDarkModeModel>(context).mode());
}

// The padding scheme of the context's customer scheme.
std::shared_ptr<const OrvPaddingScheme> paddingScheme(const QWidget* context);

// The nearest provided component context: app at the root, appbar inside an app bar.
OrvWidgetContext widgetContext(const QWidget* context);

} // namespace tallyscope
