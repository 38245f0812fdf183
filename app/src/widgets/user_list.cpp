/*
 * Builds the user column from one QListView that shows a UserListModel through a UserTileDelegate,
 * with the view filling the widget edge to edge. Counts and the selected user go straight to the
 * model. The delegate gets a Look of fonts, colours and an icon glyph read from the theme, first
 * when mounted and again on each palette or style change; a language change only renames the
 * all-users entry. A click calls the stored onSelect with the tile's user, or with nothing for the
 * all-users entry.
 */
#include "widgets/user_list.h"

#include "frame/components/display/orv_icon.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/themes/orv_theme.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/user_list_model.h"
#include "widgets/user_tile_delegate.h"

#include <QEvent>
#include <QListView>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcUserList, "UserList")

} // namespace

// The model and the delegate are children of this widget; the view takes this widget as its parent
// when the layout adopts it.
UserList::UserList(QWidget* parent)
    : OrvComponent(parent)
    , m_view(new QListView)
    , m_model(new UserListModel(this))
    , m_delegate(new UserTileDelegate(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("userList"));
    // A plain surface: the style sheet takes the frame of item views off lists marked so.
    m_view->setProperty("orvSurface", QStringLiteral("plain"));
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_model);
    // The selection is the dashboard's; the view only reports taps.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    connect(m_view, &QListView::clicked, this, &UserList::tapped);
}

void UserList::setCounts(TextCounts counts) {
    m_model->setCounts(std::move(counts));
}

void UserList::setSelectedUser(std::optional<QString> user) {
    m_model->setSelectedUser(std::move(user));
}

void UserList::setOnSelect(OnSelect onSelect) {
    m_onSelect = std::move(onSelect);
}

// The look and the texts are first read here; before mounting, changeEvent ignores palette, style
// and language changes, so nothing is read from a theme that is not there yet.
void UserList::initState() {
    refreshLook();
    refreshTexts();
}

void UserList::changeEvent(QEvent* event) {
    if (isMounted()) {
        if (event->type() == QEvent::LanguageChange) {
            refreshTexts();
        } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
            refreshLook();
        }
    }
    OrvComponent::changeEvent(event);
}

void UserList::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        m_model->setAllUsersName(OrvTallyscopeText::of(this).allUsers());
    } catch (const std::exception& e) {
        qCCritical(lcUserList).noquote() << "Reading the user list texts failed:" << e.what();
    }
}

void UserList::refreshLook() {
    const OrvThemeData theme = OrvTheme::of(this);
    const QFont base = m_view->font();
    const double dpi = logicalDpiY();
    const OrvTypography& type = theme.typography;
    UserTileDelegate::Look look;
    look.title = type.base().toFont(base, dpi);
    look.selectedTitle = type.base().merge(type.semiBold()).toFont(base, dpi);
    look.subtitle = type.xSmall().toFont(base, dpi);
    look.text = theme.effectiveTextColor();
    look.mutedText = theme.colorScheme->mutedForeground();
    look.iconColor = theme.effectiveIconColor();
    look.primary = theme.colorScheme->primary();
    look.divider = theme.colorScheme->border();
    // The large icon size is scaled and rounded to whole pixels, e.g. 24 at a scaling of 1.25
    // gives 30.
    look.iconSize = static_cast<int>(std::lround(theme.iconTheme.large * theme.scaling));
    look.icon = QFont(QString::fromLatin1(OrvFonts::lucideFamily));
    look.icon.setPixelSize(look.iconSize);
    // Without merging, Qt does not draw a glyph the icon font lacks from some other font.
    look.icon.setStyleStrategy(QFont::NoFontMerging);
    // When no drawn code point exists for the user icon, iconGlyph keeps the Look's default.
    if (const std::optional<char32_t> glyph = OrvIcon::drawnCodePoint(OrvIcons::user)) {
        look.iconGlyph = QString::fromUcs4(&*glyph, 1);
    }
    m_delegate->setLook(std::move(look));
    // The rows are laid out again so their sizes follow the new fonts, then repainted in the new
    // colours.
    m_view->doItemsLayout();
    m_view->viewport()->update();
}

void UserList::tapped(const QModelIndex& index) {
    // Without a callback a click does nothing, and rows of any other kind report nothing.
    if (!index.isValid() || !m_onSelect) {
        return;
    }
    const auto kind = static_cast<UserListModel::Kind>(index.data(UserListModel::KindRole).toInt());
    if (kind == UserListModel::Kind::allUsers) {
        m_onSelect(std::nullopt);
    } else if (kind == UserListModel::Kind::user) {
        m_onSelect(index.data(UserListModel::UserNameRole).toString());
    }
}

} // namespace tallyscope
