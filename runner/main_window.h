#pragma once

#include <QMainWindow>

#include <memory>

namespace tallyscope {

class NativeServiceRegistry;

// The program's main window: its central widget is the view host that the application library
// fills, and it holds the registry of native services the library reaches while it lives.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window's first frame, until the library's window start-up sets the stored one.
    static constexpr QSize initialSize{1280, 960};

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QWidget* viewHost() const { return m_viewHost; }
    NativeServiceRegistry& registry() const { return *m_registry; }

private:
    QWidget* m_viewHost;
    std::unique_ptr<NativeServiceRegistry> m_registry;
};

} // namespace tallyscope
