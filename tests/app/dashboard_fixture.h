#pragma once

#include "app_root.h"
#include "dashboard_probes.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "fake_http_client.h"
#include "frame/components/control/orv_button.h"
#include "frame/navigation/orv_navigator.h"
#include "screens/dashboard_page.h"
#include "screens/dashboard_screen.h"
#include "session/data_session.h"
#include "support/event_loop.h"
#include "view/dashboard_view_model.h"
#include "widgets/export/save_location_picker.h"
#include "widgets/users/user_list.h"
#include "widgets/users/user_list_model.h"
#include "widgets/users/user_search_model.h"

#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tallyscope::testing {

// Answers the save dialog with a path of the test's (nothing: cancelled) and notes each question.
struct FakePicker : SaveLocationPicker {
    std::optional<QString> answer;
    QStringList suggested;

    std::optional<QString> pickSaveLocation(QWidget*, const QString&, const QString& suggestedName,
                                            const QString&) override {
        suggested << suggestedName;
        return answer;
    }
};

// A dashboard below the application root, on a cache in a temporary folder and a records
// server in memory, in the year 2026, whose session holds the given records as if it had loaded
// them (with the given years from an older copy). It is made once the records are ready, and
// the constructor returns once its first figures are shown.
struct Dashboard {
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeHttpClient::Server> server = std::make_shared<FakeHttpClient::Server>();
    std::shared_ptr<bool> cacheFails = std::make_shared<bool>(false);
    std::shared_ptr<RecordFileCache> cache;
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    QPointer<DashboardScreen> screen;
    std::optional<AppRoot> root;

    explicit Dashboard(RecordList records, QSize size = {1280, 960},
                       const QString& language = u"en_US"_qs, StaleCopies stale = {}) {
        const QString base = folder.path();
        cache = std::make_shared<RecordFileCache>(
            [base, fails = cacheFails]() -> QCoro::Task<QString> {
                if (*fails) {
                    throw std::runtime_error("no application-support directory");
                }
                co_return base;
            },
            clock);
        auto session = std::make_unique<DataSession>(
            cache,
            std::make_unique<RecordDataLoader>(cache, std::make_unique<FakeHttpClient>(server),
                                               clock, u"http://127.0.0.1:9"_qs));
        QVERIFY(session->open(std::move(records), std::move(stale)));
        QVERIFY(QTest::qWaitFor([&] { return !session->isRunning(SessionJob::load); }, 10'000));
        // On a navigator, as in the application, where the runs page opens above it.
        root.emplace(
            [this, &session](QWidget* context) {
                auto* navigator = new OrvNavigator(context);
                screen = new DashboardScreen(std::move(session));
                screen->setSaveLocationPicker(picker);
                navigator->push(screen);
                return navigator;
            },
            size, language);
        QVERIFY(counted());
    }

    DashboardPage* page() const { return screen->page(); }
    DashboardViewModel* view() const { return screen->viewModel(); }
    DataSession* session() const { return screen->session(); }

    QString cacheDir() const { return folder.path() + u"/records_cache"_qs; }

    // "<severity>: <text>" of every toast shown.
    QStringList toasts() const { return testing::toastTexts(root->window); }

    // Waits until the figures of the latest change are shown, and the widgets have taken them.
    bool counted() {
        const bool shown = QTest::qWaitFor([this] { return !view()->isCounting(); }, 10'000);
        settle();
        return shown;
    }

    void click(OrvButton* button) { QTest::mouseClick(button->control(), Qt::LeftButton); }

    void tapUser(const QString& user) {
        QListView* view = page()->userList()->view();
        const int row = page()->userList()->model()->rowOf(user);
        const QModelIndex index = page()->userList()->searchModel()->mapFromSource(
            page()->userList()->model()->index(row));
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        counted();
    }

    bool isReloading() const { return session()->isRunning(SessionJob::reload); }

    // Waits until the reload has ended and the figures of the records it brought are shown.
    bool reloadEnds() {
        return QTest::qWaitFor([this] { return !isReloading(); }, 10'000) && counted();
    }
};

} // namespace tallyscope::testing
