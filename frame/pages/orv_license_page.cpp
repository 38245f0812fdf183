/*
 * Builds the whole licence text once, in the constructor: each paragraph becomes a widget in a row
 * of its own, with margins taken from the paragraph's look, inside a top-aligned column that the
 * scroll container holds below the app bar. The column's outer padding follows the padding scheme;
 * refreshInsets recomputes it on rebuild and on each style change while the page is mounted. The
 * back button pops the navigator when pressed.
 */
#include "frame/pages/orv_license_page.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/divider.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/pages/close_on_escape.h"
#include "frame/pages/license_paragraph_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace tallyscope {

namespace {

// The look is asked for with an inset of zero because only its kind matters here; the row margins
// are taken again, with paragraphInset, in the constructor.
QWidget* elementFor(const OrvLicenseParagraph& paragraph) {
    switch (licenseParagraphLook(paragraph, 0).kind) {
    case LicenseParagraphLook::Kind::divider:
        return new Divider;
    case LicenseParagraphLook::Kind::heading:
        return new OrvText(paragraph.text, {.style = {OrvTypography::Style::bold}});
    case LicenseParagraphLook::Kind::text:
        break;
    }
    // The text kind falls through to here and gets an unstyled text.
    return new OrvText(paragraph.text, {});
}

} // namespace

OrvLicensePage::OrvLicensePage(OrvLicenseDetail detail, QWidget* parent)
    : OrvComponent(parent)
    , m_detail(std::move(detail))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content)) {
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Exactly one element is made per paragraph, so the list can be sized up front.
    m_elements.reserve(m_detail.paragraphs.size());
    for (const OrvLicenseParagraph& paragraph : m_detail.paragraphs) {
        QWidget* element = elementFor(paragraph);
        // Rows rather than wrapping widgets: a long licence has hundreds of paragraphs.
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->setContentsMargins(licenseParagraphLook(paragraph, paragraphInset).margins);
        row->addWidget(element);
        m_column->addLayout(row);
        m_elements.append(element);
    }
    // The stretch after the last row keeps the paragraphs packed at the top when they are shorter
    // than the view.
    m_column->addStretch(1);
    m_scroller = new OrvScrollContainerV2(m_content);

    QPointer<OrvLicensePage> self(this);
    auto* back = OrvButton::icon(OrvIcons::navigateBack, [self] {
        if (self) {
            if (OrvNavigator* navigator = OrvNavigator::of(self)) {
                navigator->pop();
            }
        }
    });
    back->setObjectName(QStringLiteral("orvLicenseBack"));
    closeOnEscape(this, back);
    auto* title = new OrvText(m_detail.packageName, {});
    auto* appBar = new OrvAppBar(title, {back});
    m_scaffold = new OrvScaffold(m_scroller, {appBar}, Qt::AlignTop | Qt::AlignHCenter,
                                 OrvScaffold::defaultAnimationDurationMs);
    setView(m_scaffold);
}

void OrvLicensePage::rebuild() {
    refreshInsets();
}

void OrvLicensePage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange && isMounted()) {
        refreshInsets();
    }
    OrvComponent::changeEvent(event);
}

void OrvLicensePage::refreshInsets() {
    // The padding is rounded to whole pixels, half away from zero: 12.5 becomes 13, 12.4 becomes
    // 12.
    const int inset = static_cast<int>(std::lround(paddingScheme(this)->padding()));
    m_column->setContentsMargins(inset, inset, inset, inset);
}

} // namespace tallyscope
