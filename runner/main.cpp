// tallyscope: makes the main window with its view host and native services, then runs the
// application library's entry, which fills the window. The program ends when its last window is
// gone; it reads no command line.

#include "app_delegate.h"
#include "main_window.h"
#include "screenshot_hook.h"

#include "tallyscope/app_main.h"

#include <QApplication>
#include <QCoroTask>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <exception>

namespace {

// A failed start-up leaves an empty window behind: say why and end the program.
QCoro::Task<> runEntry() {
    QString failure;
    QCoro::Task<> entry = tallyscope::appMain();
    try {
        co_await std::move(entry);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
        QTextStream(stderr) << "tallyscope: the start-up failed: " << failure << '\n';
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyscope"));
    const tallyscope::AppDelegate delegate;
    QApplication::setQuitOnLastWindowClosed(
        delegate.applicationShouldTerminateAfterLastWindowClosed());

    // The library's root frame destroys the window when it is closed, which deletes it; the
    // pointer says whether it is still there when the loop has ended.
    QPointer<tallyscope::MainWindow> window = new tallyscope::MainWindow;
    tallyscope::ScreenshotHook::fromEnvironment(window, &application);
    // From inside the loop, so a failure can end it.
    QTimer::singleShot(0, &application, [] { runEntry(); });
    const int status = QApplication::exec();
    delete window.data();
    return status;
}
