/*
 * Builds a searchable user column: a header with a search field, two sort buttons and a match
 * count, over a QListView that shows a UserListModel through a UserSearchModel filter and a
 * painting delegate. Typing sets the filter's query, and each change of the filter's rows, its
 * order, the counts or the texts ends in refreshState, which shows or hides the match count and
 * the no-matches note and marks the active sort button. An event filter takes the keys of the
 * field and the list, so Down and Up move between the field and the enabled rows. A click or Enter
 * emits userSelected, a double click userActivated.
 */
#include "widgets/users/user_list.h"

#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_icon.h"
#include "frame/components/display/orv_text.h"
#include "frame/fonts/orv_fonts.h"
#include "frame/themes/orv_style_sheet.h"
#include "frame/themes/orv_theme.h"
#include "l10n/orv_tallyscope_text.h"
#include "widgets/users/user_list_model.h"
#include "widgets/users/user_tile_delegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcUserList, "UserList")

// The header's inset and the space between its lines, and the indent of the empty note, that of
// a tile's text.
constexpr int headerInset = 8;
constexpr int headerSpacing = 6;
constexpr int noMatchesIndent = 16;

} // namespace

// The sort buttons start null and are made by makeHeader in the body, before any connection can
// reach refreshState, which sets their modes. The no-matches note is a child of this widget from
// the start so it can float over the list.
UserList::UserList(QWidget* parent)
    : OrvComponent(parent)
    , m_field(new QLineEdit)
    , m_byRuns(nullptr)
    , m_byName(nullptr)
    , m_matches(new QLabel)
    , m_noMatches(new QLabel(this))
    , m_view(new QListView)
    , m_model(new UserListModel(this))
    , m_search(new UserSearchModel(m_model, this))
    , m_delegate(new UserTileDelegate(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    // With a stretch of 1 the list takes all the height the header leaves.
    layout->addWidget(m_view, 1);
    m_view->setObjectName(QStringLiteral("userList"));
    // A plain surface: the style sheet takes the frame of item views off lists marked so.
    m_view->setProperty("orvSurface", QStringLiteral("plain"));
    m_view->setItemDelegate(m_delegate);
    // The view shows the filter, not the model itself, so every row number and index in this class
    // is one of m_search.
    m_view->setModel(m_search);
    // The selection is the dashboard's; the view only reports taps and Enter.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    // The filter watches the view's moves and resizes, to keep the note in place, and its key
    // presses for listKey.
    m_view->installEventFilter(this);
    connect(m_view, &QListView::clicked, this, &UserList::tapped);
    connect(m_view, &QListView::doubleClicked, this, &UserList::activated);

    // Over the list rather than inside its viewport, where it took the list's text colour over its
    // own palette.
    m_noMatches->setObjectName(QStringLiteral("noUsersFound"));
    m_noMatches->setWordWrap(true);
    m_noMatches->setProperty(textStyleProperty, textStyleNames({OrvTypography::Style::small}));
    m_noMatches->hide();

    // Inserted or removed rows, a reset and a new layout all may change the match count or the
    // order, so each reruns refreshState.
    for (const auto signal :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_search, signal, this, &UserList::refreshState);
    }
    connect(m_search, &QAbstractItemModel::modelReset, this, &UserList::refreshState);
    connect(m_search, &QAbstractItemModel::layoutChanged, this, &UserList::refreshState);
}

QWidget* UserList::makeHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(headerInset, headerInset, headerInset, 0);
    column->setSpacing(headerSpacing);

    m_field->setObjectName(QStringLiteral("userSearch"));
    m_field->installEventFilter(this);
    // refreshState is called here as well, since a query that keeps the same rows need not make
    // the filter emit anything, yet it still turns the match count on or off.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search->setQuery(text);
        refreshState();
    });
    column->addWidget(m_field);

    // Each button reads its label from the texts in its own context, and a press sorts the filter
    // by that button's order.
    const auto orderButton = [this](UserSearchModel::Order order, OrvText::TextSource text) {
        return new OrvButton(
            new OrvText(std::move(text), {}),
            {.mode = OrvButtonMode::ghost, .onPressed = [this, order] { sortBy(order); }});
    };
    m_byRuns = orderButton(UserSearchModel::Order::runs, [](const QWidget* context) {
        return OrvTallyscopeText::of(context).sortByRuns();
    });
    m_byRuns->setObjectName(QStringLiteral("sortByRuns"));
    m_byName = orderButton(UserSearchModel::Order::name, [](const QWidget* context) {
        return OrvTallyscopeText::of(context).sortByName();
    });
    m_byName->setObjectName(QStringLiteral("sortByName"));
    auto* orders = new QHBoxLayout;
    orders->setContentsMargins(0, 0, 0, 0);
    orders->setSpacing(headerSpacing);
    orders->addWidget(m_byRuns);
    orders->addWidget(m_byName);
    // The stretch keeps both buttons at the left at their natural widths.
    orders->addStretch(1);
    column->addLayout(orders);

    m_matches->setObjectName(QStringLiteral("usersFound"));
    m_matches->setProperty(textStyleProperty, textStyleNames({OrvTypography::Style::xSmall}));
    m_matches->hide();
    column->addWidget(m_matches);
    return header;
}

// New counts change the matches and the total the count text shows, so the state is refreshed.
void UserList::setCounts(TextCounts counts) {
    m_model->setCounts(std::move(counts));
    refreshState();
}

void UserList::setSelectedUser(std::optional<QString> user) {
    m_model->setSelectedUser(std::move(user));
}

void UserList::initState() {
    refreshLook();
    refreshTexts();
    refreshState();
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

// Returning true from fieldKey or listKey consumes the key; every other event goes on to the base
// class. The note is only moved while it is shown, since refreshState places it when it appears.
bool UserList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_noMatches->isVisible()) {
        placeNoMatches();
    }
    // ShortcutOverride comes before KeyPress for keys that may be shortcuts, so the field must see
    // both to keep Escape for itself.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && watched == m_field) {
        return fieldKey(static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::KeyPress && watched == m_view) {
        return listKey(static_cast<QKeyEvent*>(event));
    }
    return OrvComponent::eventFilter(watched, event);
}

bool UserList::fieldKey(QKeyEvent* key) {
    // With an empty query Escape is left to whatever else listens for it.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
        !m_field->text().isEmpty()) {
        // Accepting the override only claims the key; the KeyPress that follows clears the field,
        // and through textChanged the query.
        if (key->type() == QEvent::ShortcutOverride) {
            key->accept();
        } else {
            m_field->clear();
        }
        return true;
    }
    // Down from the field moves focus into the list, e.g. onto the first user row when the query
    // matches anyone.
    if (key->type() == QEvent::KeyPress && key->key() == Qt::Key_Down) {
        // Into the list at the first match, or at the all-users entry when nothing matches.
        const int row =
            m_search->matchCount() > 0 ? UserListModel::firstUserRow : UserListModel::allUsersRow;
        m_view->setFocus(Qt::TabFocusReason);
        m_view->setCurrentIndex(m_search->index(row, 0));
        m_view->scrollTo(m_view->currentIndex());
        return true;
    }
    return false;
}

// Enter acts like a click on the current row. Up and Down skip rows that are not enabled and are
// consumed even when there is nowhere to go; other keys go on to the view.
bool UserList::listKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tapped(m_view->currentIndex());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int row = nextSelectableRow(key->key() == Qt::Key_Down ? 1 : -1);
        if (row >= 0) {
            m_view->setCurrentIndex(m_search->index(row, 0));
            m_view->scrollTo(m_view->currentIndex());
        } else if (key->key() == Qt::Key_Up) {
            // Above the first row lies the search field.
            m_field->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    default:
        return false;
    }
}

// Steps from the current row to the next enabled row in the direction of step, or gives -1 when
// there is none. With no current row it starts just outside the list, so Down finds the first
// enabled row and Up the last; e.g. with 5 rows and row 2 current, a step of 1 tests rows 3 and
// then 4.
int UserList::nextSelectableRow(int step) const {
    const QModelIndex current = m_view->currentIndex();
    int row = current.isValid() ? current.row() : (step > 0 ? -1 : m_search->rowCount());
    for (row += step; row >= 0 && row < m_search->rowCount(); row += step) {
        if (m_search->flags(m_search->index(row, 0)).testFlag(Qt::ItemIsEnabled)) {
            return row;
        }
    }
    return -1;
}

void UserList::sortBy(UserSearchModel::Order order) {
    m_search->setOrder(order);
    refreshState();
}

// Texts first, then the collator locale, so that names sorted by name follow the language shown.
// refreshState runs even when reading failed, to keep the count text in step.
void UserList::refreshTexts() {
    // Runs from event handlers too, where an exception must not escape.
    try {
        const OrvTallyscopeText& texts = OrvTallyscopeText::of(this);
        m_model->setAllUsersName(texts.allUsers());
        m_field->setPlaceholderText(texts.searchUsers());
        m_field->setAccessibleName(texts.searchUsers());
        m_view->setAccessibleName(texts.users());
        m_noMatches->setText(texts.noUsersFound());
        m_byRuns->control()->setAccessibleName(texts.sortByRuns());
        m_byName->control()->setAccessibleName(texts.sortByName());
        m_search->setCollatorLocale(QLocale(texts.localeName()));
    } catch (const std::exception& e) {
        qCCritical(lcUserList).noquote() << "Reading the user list texts failed:" << e.what();
    }
    refreshState();
}

// Searching means the filter has a query; nobody means a query that matches no user. The
// visibility and the button modes are set even before mounting; only the count text, which needs
// the texts, waits for the mount.
void UserList::refreshState() {
    const bool searching = m_search->hasQuery();
    const bool nobody = searching && m_search->matchCount() == 0;
    m_matches->setVisible(searching);
    m_noMatches->setVisible(nobody);
    if (nobody) {
        placeNoMatches();
    }
    m_byRuns->setMode(m_search->order() == UserSearchModel::Order::runs ? OrvButtonMode::secondary
                                                                        : OrvButtonMode::ghost);
    m_byName->setMode(m_search->order() == UserSearchModel::Order::name ? OrvButtonMode::secondary
                                                                        : OrvButtonMode::ghost);
    if (!searching || !isMounted()) {
        return;
    }
    try {
        m_matches->setText(
            OrvTallyscopeText::of(this).usersFound(m_search->matchCount(), m_search->userCount()));
    } catch (const std::exception& e) {
        qCCritical(lcUserList).noquote() << "Reading the user list texts failed:" << e.what();
    }
}

// Places the note in this widget's coordinates over the list's viewport, indented on both sides.
// With a viewport 300 wide the note is 268 wide, and its height follows its wrapped text at that
// width.
void UserList::placeNoMatches() {
    // Below the all-users entry and the divider, the only rows left.
    const int top =
        UserTileDelegate::listInset + m_delegate->tileHeight() + UserTileDelegate::dividerHeight;
    // A viewport narrower than both indents gives a width of 0 rather than a negative one.
    const int width = std::max(0, m_view->viewport()->width() - 2 * noMatchesIndent);
    const QPoint at = m_view->viewport()->mapTo(this, QPoint(noMatchesIndent, top));
    m_noMatches->setGeometry(at.x(), at.y(), width, m_noMatches->heightForWidth(width));
    // Raised so the note paints above the list it overlaps.
    m_noMatches->raise();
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
    look.ring = theme.colorScheme->ring();
    look.iconSize = static_cast<int>(std::lround(theme.iconTheme.large * theme.scaling));
    look.icon = QFont(QString::fromLatin1(OrvFonts::lucideFamily));
    look.icon.setPixelSize(look.iconSize);
    look.icon.setStyleStrategy(QFont::NoFontMerging);
    if (const std::optional<char32_t> glyph = OrvIcon::drawnCodePoint(OrvIcons::user)) {
        look.iconGlyph = QString::fromUcs4(&*glyph, 1);
    }
    // Both notes take the muted colour through their palettes, so each theme change recolours
    // them.
    for (QLabel* note : {m_matches, m_noMatches}) {
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, theme.colorScheme->mutedForeground());
        note->setPalette(palette);
    }
    m_delegate->setLook(std::move(look));
    m_view->doItemsLayout();
    m_view->viewport()->update();
    // New fonts can change the tile height and with it where the rows left above the note end.
    if (m_noMatches->isVisible()) {
        placeNoMatches();
    }
}

// Only the all-users entry and user rows report; rows of any other kind are ignored.
void UserList::tapped(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const auto kind = static_cast<UserListModel::Kind>(index.data(UserListModel::KindRole).toInt());
    if (kind == UserListModel::Kind::allUsers) {
        Q_EMIT userSelected(std::nullopt);
    } else if (kind == UserListModel::Kind::user) {
        Q_EMIT userSelected(index.data(UserListModel::UserNameRole).toString());
    }
}

// The same choice as tapped, for a double click, reported through userActivated.
void UserList::activated(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const auto kind = static_cast<UserListModel::Kind>(index.data(UserListModel::KindRole).toInt());
    if (kind == UserListModel::Kind::allUsers) {
        Q_EMIT userActivated(std::nullopt);
    } else if (kind == UserListModel::Kind::user) {
        Q_EMIT userActivated(index.data(UserListModel::UserNameRole).toString());
    }
}

} // namespace tallyscope
