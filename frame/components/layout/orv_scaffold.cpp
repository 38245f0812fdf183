#include "frame/components/layout/orv_scaffold.h"

#include "colors/color_extension.h"
#include "frame/components/layout/divider.h"
#include "frame/components/overlay/modal_barrier.h"
#include "frame/context/orv_build_context_extension.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_scaffold_model.h"
#include "state/orv_consumer.h"
#include "state/orv_selector.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallyscope {

namespace {

QVBoxLayout* fillingLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Where a layer of no size sits in a stack of the given size.
QPoint alignedPoint(Qt::Alignment alignment, const QSize& size) {
    int x = 0;
    if (alignment & Qt::AlignHCenter) {
        x = size.width() / 2;
    } else if (alignment & Qt::AlignRight) {
        x = size.width();
    }
    int y = 0;
    if (alignment & Qt::AlignVCenter) {
        y = size.height() / 2;
    } else if (alignment & Qt::AlignBottom) {
        y = size.height();
    }
    return {x, y};
}

int pixels(double logical) {
    return std::isfinite(logical) ? static_cast<int>(std::lround(logical)) : 0;
}

} // namespace

OrvScaffold::OrvScaffold(QWidget* body, const QList<QWidget*>& headers, Qt::Alignment alignment,
                         int animationDurationMs, QWidget* parent)
    : OrvComponent(parent)
    , m_body(body)
    , m_alignment(alignment)
    , m_animationDurationMs(animationDurationMs)
    , m_layout(new QWidget)
    , m_stack(new QWidget(m_layout))
    , m_background(new QWidget(m_stack))
    , m_mainLayer(new QWidget(m_stack))
    , m_barrierLayer(new QWidget(m_stack))
    , m_barrier(new ModalBarrier(m_barrierLayer))
    , m_slideout(new QWidget(m_stack))
    , m_mainAnimation(new QVariantAnimation(this)) {
    // The whole tree is made here, so the body finds its own scaffold model from the start,
    // whenever its components first look up; the consumer and the selector only adopt it.
    m_layout->setObjectName(QStringLiteral("layout"));
    fillingLayout(m_layout)->addWidget(m_stack);
    m_stack->setObjectName(QStringLiteral("stack"));
    m_stack->installEventFilter(this);
    m_background->setObjectName(QStringLiteral("orvScaffoldBackground"));
    m_background->setAttribute(Qt::WA_StyledBackground);
    m_mainLayer->setObjectName(QStringLiteral("scaffold-true"));
    m_barrierLayer->setObjectName(QStringLiteral("conditional.slideout.barrier"));
    m_barrier->setObjectName(QStringLiteral("slideout.barrier"));
    m_barrier->hide();
    m_barrier->onTap = [this] { closeSlideout(); };
    m_slideout->setObjectName(QStringLiteral("slideout"));
    m_slideout->setAttribute(Qt::WA_StyledBackground);

    QVBoxLayout* main = fillingLayout(m_mainLayer);
    for (QWidget* header : headers) {
        if (header != nullptr) {
            m_headers.append(header);
            main->addWidget(header);
        }
    }
    main->addWidget(new Divider);
    auto* bodyProvider = new OrvProvider<OrvScaffoldModel>(
        {.create = [](QWidget* context) -> OrvHeld<OrvScaffoldModel> {
            return of<OrvScaffoldModel>(context).copyWith();
        }},
        body);
    bodyProvider->setObjectName(QStringLiteral("orvScaffoldBody"));
    main->addWidget(bodyProvider, 1);

    m_mainAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(m_mainAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_mainLeft = value.toDouble();
        layoutLayers();
    });

    // The consumer, the selector and the layer tree are made in the places they mount in: a
    // tree moved into a parent below a style sheet restyles every widget in it, and the body
    // may be a whole page.
    auto* consumer = new OrvConsumer<OrvScaffoldModel>(
        [this](QWidget*) { return m_selector; },
        [this](QWidget&, OrvScaffoldModel& model) { showModel(model); }, this);
    using ThemeSelector = OrvSelector<OrvCustomerThemeModel, OrvCustomerTheme>;
    m_selector =
        new ThemeSelector({.selector = [](OrvCustomerThemeModel& model) { return model.theme(); },
                           .onSelectionChanged = [this](const OrvCustomerTheme&,
                                                        const OrvCustomerTheme&) { resetWidths(); },
                           .create = [this](QWidget*) { return m_layout; },
                           .update = [this](QWidget&, OrvCustomerThemeModel&,
                                            const OrvCustomerTheme&) { layoutLayers(); }},
                          consumer);
    m_layout->setParent(m_selector);
    setView(consumer);
}

OrvScaffold::~OrvScaffold() {
    beginLeaving();
    m_mainAnimation->stop();
    // The body's provider disposes of its copy of the model before anything of this goes.
    destroySubtree();
}

QList<QWidget*> OrvScaffold::headers() const {
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& header : m_headers) {
        if (header) {
            alive.append(header.data());
        }
    }
    return alive;
}

void OrvScaffold::showModel(OrvScaffoldModel& model) {
    m_model = &model;
    m_mainLayer->setObjectName(model.rootScaffold() ? QStringLiteral("scaffold-true")
                                                    : QStringLiteral("scaffold-false"));
    const double drawer = model.drawerWidth();
    moveMainLayer(model.rootScaffold() && model.fixedDrawer() && std::isfinite(drawer) ? drawer
                                                                                       : 0);
    m_barrier->setVisible(model.isSlideoutOpen());
    applyLook();
    layoutLayers();
}

void OrvScaffold::resetWidths() {
    if (m_model) {
        m_model->setDrawerWidth(0);
        m_model->setSlideoutWidth(0);
    }
}

void OrvScaffold::moveMainLayer(double target) {
    if (m_mainPlaced && target == m_mainTarget) {
        return;
    }
    m_mainTarget = target;
    m_mainAnimation->stop();
    // The first position is taken at once; only changes move.
    if (!m_mainPlaced || m_animationDurationMs <= 0) {
        m_mainPlaced = true;
        m_mainLeft = target;
        layoutLayers();
        return;
    }
    m_mainAnimation->setStartValue(m_mainLeft);
    m_mainAnimation->setEndValue(target);
    m_mainAnimation->setDuration(m_animationDurationMs);
    m_mainAnimation->start();
}

void OrvScaffold::closeSlideout() {
    if (!isInTree()) {
        return;
    }
    if (OrvScaffoldModel* model = maybeOf<OrvScaffoldModel>(this)) {
        model->setIsSlideoutOpen(false);
    }
    // The model does not notify this change, so the barrier would stay until the next one.
    m_barrier->hide();
    layoutLayers();
}

void OrvScaffold::layoutLayers() {
    const QSize size = m_stack->size();
    m_background->setGeometry(0, 0, size.width(), size.height());
    const int left = pixels(m_mainLeft);
    m_mainLayer->setGeometry(left, 0, std::max(0, size.width() - left), size.height());

    if (m_barrier->isVisibleTo(m_barrierLayer)) {
        m_barrierLayer->setGeometry(0, 0, size.width(), size.height());
        m_barrier->setGeometry(m_barrierLayer->rect());
    } else {
        m_barrierLayer->setGeometry(QRect(alignedPoint(m_alignment, size), QSize(0, 0)));
    }

    // The panel waits just outside the right edge; following the edge is its only movement,
    // and a movement leaves no slide-out open.
    const int slideoutLeft = size.width();
    const int slideoutWidth = m_model ? std::max(0, pixels(m_model->slideoutWidth())) : 0;
    m_slideout->setGeometry(slideoutLeft, 0, slideoutWidth, size.height());
    if (m_slideoutLeft >= 0 && slideoutLeft != m_slideoutLeft && m_model) {
        m_model->setIsSlideoutOpen(false);
    }
    m_slideoutLeft = slideoutLeft;
}

void OrvScaffold::applyLook() {
    m_barrier->setColor(scaleAlpha(colorScheme(this).foreground(), barrierOpacity));
}

void OrvScaffold::changeEvent(QEvent* event) {
    if (isMounted() &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        applyLook();
    }
    OrvComponent::changeEvent(event);
}

bool OrvScaffold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stack && event->type() == QEvent::Resize) {
        layoutLayers();
    }
    return OrvComponent::eventFilter(watched, event);
}

} // namespace tallyscope
