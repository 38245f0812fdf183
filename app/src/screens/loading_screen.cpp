/*
 * Shows a loading card while a data session loads, then hands the session to the dashboard.
 * Settings supply the session factory, the clock, the start delay, the dashboard factory and the
 * hooks for the remembered folder; applicationSettings gives the defaults. initState makes the
 * session and one row per expected file, then starts a single-shot timer that calls _loadAll. The
 * session's progress and failed signals update m_files and m_errorText, then call scheduleRebuild;
 * rebuild copies them into the rows and the error part. On success the session is disconnected and
 * moved into the dashboard, after which m_session is empty and retry and useRecordsServer do
 * nothing.
 */
#include "screens/loading_screen.h"

#include "core/failure_text.h"
#include "data/cache/system_clock.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/models/i_application.h"
#include "frame/models/start_unawaited.h"
#include "frame/navigation/orv_navigator.h"
#include "frame/themes/orv_theme.h"
#include "l10n/fixed_texts.h"
#include "screens/dashboard_screen_factory.h"
#include "screens/file_status_row.h"
#include "session/data_session.h"
#include "session/records_folder_preference.h"
#include "state/orv_provider.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcLoadingScreen, "LoadingScreen")

LoadingScreen::Settings applicationSettings() {
    // The default settings read the stored records folder, and forgetting it overwrites the stored
    // value.
    return {
        .makeSession = [] { return DataSession::forApplication(); },
        .clock = std::make_shared<SystemClock>(),
        .startDelay = LoadingScreen::startDelay,
        .openDashboard =
            [](std::unique_ptr<DataSession> session) {
                return makeDashboardScreen(std::move(session));
            },
        .recordsUrl = storedRecordsFolder,
        .forgetRecordsUrl = [] { return storeRecordsFolder(QString()); },
    };
}

} // namespace

LoadingScreen::LoadingScreen(QWidget* parent)
    : LoadingScreen(applicationSettings(), parent) {}

// The timer is made here but started only in initState, so nothing loads before the screen is
// mounted.
LoadingScreen::LoadingScreen(Settings settings, QWidget* parent)
    : OrvComponent(parent)
    , m_settings(std::move(settings))
    , m_startTimer(new QTimer(this)) {
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &LoadingScreen::_loadAll);
    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->addWidget(makeCard(), 0, Qt::AlignCenter);
    // The card sits centred in a scaffold that keeps a minimum content size.
    setView(new OrvMinSizeContainer(new OrvScaffold(body), minContentWidth, minContentHeight));
}

LoadingScreen::~LoadingScreen() {
    beginLeaving();
    destroySubtree();
}

QWidget* LoadingScreen::makeCard() {
    auto* content = new QWidget;
    content->setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new OrvText(fixedText::loadingData, {.style = {OrvTypography::Style::h4}});
    heading->setObjectName(QStringLiteral("loadingHeading"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    m_connectionLine = new OrvText(QString(), {.style = {OrvTypography::Style::textMuted}});
    m_connectionLine->setObjectName(QStringLiteral("connection"));
    m_connectionLine->setAlignment(Qt::AlignCenter);
    m_connectionLine->setWordWrap(true);
    // Hidden until initState finds a database source to name.
    m_connectionLine->hide();
    column->addWidget(m_connectionLine);
    column->addSpacing(headingGap);

    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);

    m_errorPart = new QWidget;
    auto* errorColumn = new QVBoxLayout(m_errorPart);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(0);
    errorColumn->addSpacing(errorGap);
    m_errorLine = new OrvText;
    m_errorLine->setObjectName(QStringLiteral("loadError"));
    m_errorLine->setWordWrap(true);
    errorColumn->addWidget(m_errorLine);
    errorColumn->addSpacing(errorGap);
    // Both buttons live in the error part, so they appear only once a failure has set m_errorText.
    m_retryButton = OrvButton::filled(fixedText::retry, [this] { retry(); });
    m_retryButton->setObjectName(QStringLiteral("retry"));
    // The column stretches every child to its width, the button included.
    m_retryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    errorColumn->addWidget(m_retryButton);
    m_serverButton = OrvButton::filled(fixedText::useRecordsServer, [this] { useRecordsServer(); });
    m_serverButton->setObjectName(QStringLiteral("useRecordsServer"));
    // Shown only when the remembered folder was used; rebuild decides this from
    // m_readsRememberedUrl.
    m_serverButton->setMode(OrvButtonMode::text);
    m_serverButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    errorColumn->addSpacing(errorGap);
    errorColumn->addWidget(m_serverButton);
    m_errorPart->hide();
    column->addWidget(m_errorPart);

    auto* card = new OrvCard;
    card->setContent(content);
    return card;
}

void LoadingScreen::initState() {
    // The screen is made for the tree below the application service.
    of<IApplication>(this);
    makeSession();
    if (m_session->usesClickHouse()) {
        // No year files: one row for the database, named below the heading.
        m_connectionLine->setText(m_session->connectionName());
        m_connectionLine->show();
        addRow(fixedText::clickHouse);
    } else {
        const int currentYear = m_settings.clock->currentLocalYear();
        // One row for each year from firstYear up to the clock's current local year, inclusive.
        for (int year = firstYear; year <= currentYear; ++year) {
            addRow(yearFileLabel(year));
        }
    }
    // _loadAll runs once, after startDelay; retry and useRecordsServer start later loads
    // themselves.
    m_startTimer->start(m_settings.startDelay);
    // Sets the error colour once mounted, so the theme in effect here is used.
    refreshErrorColor();
}

void LoadingScreen::makeSession() {
    m_session = m_settings.makeSession();
    // These connections are cut in loaded, before the session goes to the dashboard.
    connect(m_session.get(), &DataSession::progress, this, &LoadingScreen::progressed);
    connect(m_session.get(), &DataSession::finished, this, &LoadingScreen::loaded);
    connect(m_session.get(), &DataSession::failed, this, &LoadingScreen::failed);
}

void LoadingScreen::changeEvent(QEvent* event) {
    // Before mounting, initState sets the colour itself.
    if (isMounted() &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        refreshErrorColor();
    }
    OrvComponent::changeEvent(event);
}

void LoadingScreen::refreshErrorColor() {
    // Red like the failed files' marks.
    const QColor red = OrvTheme::of(this).status.dangerMark;
    QPalette colors = m_errorLine->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::WindowText, red);
    }
    m_errorLine->setPalette(colors);
}

void LoadingScreen::addRow(const QString& label) {
    // m_files and m_rows are appended together, so index i means the same file in both; rebuild
    // relies on this.
    m_files.append({.label = label, .progress = 0});
    auto* row = new FileStatusRow(label);
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    m_rowsLayout->addSpacing(rowGap);
}

void LoadingScreen::rebuild() {
    // Each row's setProgress skips unchanged values, so only rows whose file moved are repainted.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        m_rows[i]->setProgress(m_files[i].progress);
    }
    if (m_errorText) {
        m_errorLine->setText(*m_errorText);
    }
    // The server button follows the flag, while the error part as a whole shows only when there is
    // a failure.
    m_serverButton->setVisible(m_readsRememberedUrl);
    m_errorPart->setVisible(m_errorText.has_value());
}

FileStatus* LoadingScreen::_fileStatusByLabel(const QString& label) {
    for (FileStatus& file : m_files) {
        if (file.label == label) {
            return &file;
        }
    }
    return nullptr;
}

FileStatus* LoadingScreen::_fileStatusForYear(int year) {
    return _fileStatusByLabel(yearFileLabel(year));
}

bool LoadingScreen::isLoading() const {
    // False once the session has been handed over, since m_session is then empty.
    return m_session && m_session->isRunning(SessionJob::load);
}

void LoadingScreen::_loadAll() {
    // Without a recordsUrl hook the session loads from the source it was made with.
    if (!m_settings.recordsUrl) {
        m_session->load();
        return;
    }
    // The task is not awaited; a failure is logged under this category with the name "_loadAll".
    startUnawaited(loadFromRecordsUrl(this), lcLoadingScreen(), QStringLiteral("_loadAll"));
}

QCoro::Task<> LoadingScreen::loadFromRecordsUrl(LoadingScreen* screen) {
    const QPointer<LoadingScreen> self(screen);
    QCoro::Task<std::optional<QString>> asking = screen->m_settings.recordsUrl();
    // The screen may be destroyed or its session handed over while this waits.
    const std::optional<QString> url = co_await asking;
    // The QPointer turns null if the screen was destroyed, and a null m_session means the session
    // was handed over; either ends the task.
    if (!self || !self->m_session) {
        co_return;
    }
    // True only when a folder came back and the session accepted it; otherwise the session loads
    // its own source and the server button stays hidden.
    self->m_readsRememberedUrl = url && self->m_session->useRecordsUrl(*url);
    self->m_session->load();
}

QCoro::Task<> LoadingScreen::forgetRecordsUrl(LoadingScreen* screen) {
    const QPointer<LoadingScreen> self(screen);
    // This run reads from the server even when the folder cannot be forgotten; the next start
    // offers the same way out then.
    try {
        // The forget hook is optional; without one the task goes straight to a new session.
        if (screen->m_settings.forgetRecordsUrl) {
            QCoro::Task<> forgetting = screen->m_settings.forgetRecordsUrl();
            co_await forgetting;
        }
    } catch (...) {
        qCWarning(lcLoadingScreen).noquote() << "Forgetting the folder of year files failed:"
                                             << failureText(std::current_exception());
    }
    // Checked after the await for the same reasons as in loadFromRecordsUrl.
    if (!self || !self->m_session) {
        co_return;
    }
    // A new session reads from its own records server, as at a start without a folder.
    self->makeSession();
    self->m_session->load();
}

void LoadingScreen::progressed(SessionJob job, int year, double fraction) {
    // A year without a row (the year turned since the rows were made) is not shown.
    if (FileStatus* file = _fileStatusForYear(year); file && job == SessionJob::load) {
        file->progress = fraction;
        scheduleRebuild();
    }
}

void LoadingScreen::failed(SessionJob job, const SessionJobFailure& failure) {
    if (job != SessionJob::load) {
        return;
    }
    // The load stops at the first year that fails; a failure of no year (the records could not
    // be made ready) has no row to mark.
    if (failure.year) {
        const QString label = yearFileLabel(*failure.year);
        if (FileStatus* file = _fileStatusByLabel(label)) {
            // -1 makes the row show "error" and the failed mark on the next rebuild.
            file->progress = -1;
        }
        // The error line names the file, e.g. the year's file label followed by the separator and
        // the cause.
        m_errorText = label + fixedText::loadErrorSeparator + failure.cause;
    } else {
        // The database source has its single row first, so that row is marked failed.
        if (m_session->usesClickHouse() && !m_files.isEmpty()) {
            m_files.first().progress = -1;
        }
        m_errorText = failure.text;
    }
    scheduleRebuild();
}

void LoadingScreen::loaded(SessionJob job) {
    // Outside the tree there is no navigator to look up, so the session stays here.
    if (job != SessionJob::load || !isInTree()) {
        return;
    }
    OrvNavigator* navigator = OrvNavigator::of(this);
    // Without a navigator the session stays with this screen, still connected.
    if (!navigator) {
        qCCritical(lcLoadingScreen)
            << "The loading screen has no navigator to open the dashboard in";
        return;
    }
    // From here on the session reports to the dashboard only.
    m_session->disconnect(this);
    // The dashboard is made ready over several turns, while this screen goes on painting.
    navigator->replaceWhenReady(m_settings.openDashboard(std::move(m_session)));
}

void LoadingScreen::retry() {
    // Without a session it has been handed over to the dashboard.
    if (isLoading() || !m_session) {
        return;
    }
    // Clears the old failure and every row's progress, so a new load starts from a clean card.
    resetForLoad();
    _loadAll();
}

void LoadingScreen::useRecordsServer() {
    if (isLoading() || !m_session || !m_readsRememberedUrl) {
        return;
    }
    // Like the retry button, the failure and both buttons go at once.
    m_readsRememberedUrl = false;
    resetForLoad();
    // The folder is forgotten and a new session is made in the task; its failure is logged under
    // this category with the name "useRecordsServer".
    startUnawaited(forgetRecordsUrl(this), lcLoadingScreen(), QStringLiteral("useRecordsServer"));
}

void LoadingScreen::resetForLoad() {
    m_errorText.reset();
    for (FileStatus& file : m_files) {
        // Every row goes back to 0, including rows marked failed.
        file.progress = 0;
    }
    scheduleRebuild();
}

} // namespace tallyscope
