#include "screens/loading_screen.h"

#include "data/cache/record_file_cache.h"
#include "data/cache/system_clock.h"
#include "data/loader/record_data_loader.h"
#include "data/loader/record_year_load_exception.h"
#include "frame/components/control/orv_button.h"
#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/models/i_application.h"
#include "frame/models/start_unawaited.h"
#include "frame/navigation/orv_navigator.h"
#include "l10n/fixed_texts.h"
#include "screens/dashboard_screen_factory.h"
#include "screens/file_status_row.h"
#include "state/orv_provider.h"
#include "state/orv_tree_guard.h"

#include <QLoggingCategory>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tallyscope {

namespace {

Q_LOGGING_CATEGORY(lcLoadingScreen, "LoadingScreen")

LoadingScreen::Settings applicationSettings() {
    return {
        .cache = std::make_shared<RecordFileCache>(),
        .makeLoader =
            [](std::shared_ptr<RecordFileCache> cache) {
                return std::make_unique<RecordDataLoader>(std::move(cache));
            },
        .clock = std::make_shared<SystemClock>(),
        .startDelay = LoadingScreen::startDelay,
        .openDashboard =
            [](RecordList records, std::shared_ptr<RecordFileCache> cache,
               StaleCopies staleCopies) {
                return makeDashboardScreen(std::move(records), std::move(cache),
                                           std::move(staleCopies));
            },
    };
}

} // namespace

LoadingScreen::LoadingScreen(QWidget* parent)
    : LoadingScreen(applicationSettings(), parent) {}

LoadingScreen::LoadingScreen(Settings settings, QWidget* parent)
    : OrvComponent(parent)
    , m_settings(std::move(settings))
    , m_cache(m_settings.cache)
    , m_startTimer(new QTimer(this)) {
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        startUnawaited(_loadAll(), lcLoadingScreen(), QStringLiteral("Loading the year files"));
    });
    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->addWidget(makeCard(), 0, Qt::AlignCenter);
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
    QPalette red = m_errorLine->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        red.setColor(group, QPalette::WindowText, FileStatusRow::failedColor);
    }
    m_errorLine->setPalette(red);
    errorColumn->addWidget(m_errorLine);
    errorColumn->addSpacing(errorGap);
    m_retryButton = OrvButton::filled(fixedText::retry, [this] { pressRetry(); });
    m_retryButton->setObjectName(QStringLiteral("retry"));
    // The column stretches every child to its width, the button included.
    m_retryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    errorColumn->addWidget(m_retryButton);
    m_errorPart->hide();
    column->addWidget(m_errorPart);

    auto* card = new OrvCard;
    card->setContent(content);
    return card;
}

void LoadingScreen::initState() {
    // The screen is made for the tree below the application service.
    of<IApplication>(this);
    m_loader = m_settings.makeLoader(m_cache);
    const int currentYear = m_settings.clock->currentLocalYear();
    for (int year = firstYear; year <= currentYear; ++year) {
        m_files.append({.label = yearFileLabel(year), .progress = 0});
        auto* row = new FileStatusRow(m_files.last().label);
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
        m_rowsLayout->addSpacing(rowGap);
    }
    m_startTimer->start(m_settings.startDelay);
}

void LoadingScreen::rebuild() {
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        m_rows[i]->setProgress(m_files[i].progress);
    }
    if (m_errorText) {
        m_errorLine->setText(*m_errorText);
    }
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

QCoro::Task<> LoadingScreen::_loadAll() {
    const OrvTreeGuard<LoadingScreen> self(this);
    m_loading = true;
    // A year without a row (the year turned since the rows were made) is not shown.
    RecordDataLoader::ProgressCallback onProgress = [self](int year, double fraction) {
        if (!self) {
            return;
        }
        if (FileStatus* file = self->_fileStatusForYear(year)) {
            file->progress = fraction;
            self->scheduleRebuild();
        }
    };
    std::optional<ReloadDataResult> loaded;
    std::optional<RecordYearLoadException> failure;
    try {
        QCoro::Task<ReloadDataResult> loading =
            m_loader->loadAllYearsNotingStale(std::move(onProgress));
        loaded = co_await loading;
    } catch (const RecordYearLoadException& e) {
        failure = e;
    }
    if (!self) {
        co_return;
    }
    m_loading = false;
    if (failure) {
        const QString label = yearFileLabel(failure->year());
        if (FileStatus* file = _fileStatusByLabel(label)) {
            file->progress = -1;
        }
        m_errorText = label + fixedText::loadErrorSeparator + failure->causeText();
        scheduleRebuild();
        co_return;
    }
    OrvNavigator* navigator = OrvNavigator::of(this);
    if (!navigator) {
        throw std::logic_error("The loading screen has no navigator to open the dashboard in");
    }
    navigator->replace(m_settings.openDashboard(std::move(loaded->records), m_cache,
                                                std::move(loaded->staleCopies)));
}

void LoadingScreen::pressRetry() {
    startUnawaited(retry(), lcLoadingScreen(), QStringLiteral("Loading the year files again"));
}

QCoro::Task<> LoadingScreen::retry() {
    if (m_loading) {
        co_return;
    }
    m_errorText.reset();
    for (FileStatus& file : m_files) {
        file.progress = 0;
    }
    scheduleRebuild();
    QCoro::Task<> loading = _loadAll();
    co_await loading;
}

} // namespace tallyscope
