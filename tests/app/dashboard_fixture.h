#pragma once

#include "app_root.h"
#include "dashboard_probes.h"
#include "data/cache/record_file_cache.h"
#include "data/fake_clock.h"
#include "data/loader/record_data_loader.h"
#include "fake_http_client.h"
#include "frame/components/control/orv_button.h"
#include "screens/dashboard_screen.h"
#include "support/event_loop.h"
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

// A dashboard below the application root, on a cache in a temporary folder and a records
// server in memory, in the year 2026.
struct Dashboard {
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeHttpClient::Server> server = std::make_shared<FakeHttpClient::Server>();
    std::shared_ptr<bool> cacheFails = std::make_shared<bool>(false);
    std::shared_ptr<RecordFileCache> cache;
    QPointer<DashboardScreen> screen;
    std::optional<AppRoot> root;

    explicit Dashboard(RecordList records, QSize size = {1280, 960},
                       const QString& language = u"en_US"_qs) {
        const QString base = folder.path();
        cache = std::make_shared<RecordFileCache>(
            [base, fails = cacheFails]() -> QCoro::Task<QString> {
                if (*fails) {
                    throw std::runtime_error("no application-support directory");
                }
                co_return base;
            },
            clock);
        root.emplace(
            [this, &records] {
                screen = new DashboardScreen(std::move(records), cache,
                                             std::make_unique<RecordDataLoader>(
                                                 cache, std::make_unique<FakeHttpClient>(server),
                                                 clock, u"http://127.0.0.1:9"_qs));
                return screen.data();
            },
            size, language);
    }

    QString cacheDir() const { return folder.path() + u"/records_cache"_qs; }

    // "<severity>: <text>" of every toast shown.
    QStringList toasts() const { return testing::toastTexts(root->window); }

    void click(OrvButton* button) { QTest::mouseClick(button->control(), Qt::LeftButton); }

    void tapUser(const QString& user) {
        QListView* view = screen->userList()->view();
        const int row = screen->userList()->model()->rowOf(user);
        const QModelIndex index = screen->userList()->searchModel()->mapFromSource(
            screen->userList()->model()->index(row));
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        settle();
    }

    // Waits until the reload has ended.
    bool reloadEnds() {
        return QTest::qWaitFor([this] { return !screen->isReloading(); }, 5000);
    }
};

} // namespace tallyscope::testing
