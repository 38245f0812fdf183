#include "main_window.h"

#include "register_generated_plugins.h"

#include "frame/binding/platform_service_registry.h"
#include "frame/binding/window_service_registry.h"

namespace tallyscope {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_viewHost(new QWidget) {
    resize(initialSize);
    // Setting the central widget may resize the window to the widget's hint; the window keeps
    // the frame it had.
    const QRect frame = geometry();
    setCentralWidget(m_viewHost);
    setGeometry(frame);
    update();
    m_registry = std::make_unique<NativeServiceRegistry>(m_viewHost);
    RegisterGeneratedPlugins(*m_registry);
}

MainWindow::~MainWindow() {
    // The screen tree goes first, while the services it still reaches as it leaves are
    // registered; after that nothing may reach this window.
    delete m_viewHost;
    WindowServiceRegistry::unregister();
}

} // namespace tallyscope
