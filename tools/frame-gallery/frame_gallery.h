#pragma once

#include "frame_gallery_page.h"

#include "frame/app/orv_app.h"
#include "frame/models/orv_customer_scheme_model.h"
#include "frame/models/orv_customer_theme_model.h"
#include "frame/models/orv_dark_mode_model.h"
#include "frame/models/orv_locale_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace tallyscope {

class OrvNavigator;

// One window that shows every control of the frame, its scaffold with the app bar and the
// pickers, the scroll containers and, through the navigator, its three standard pages: the
// frame's models around an OrvApp whose home page is the gallery page.
class FrameGallery {
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 960;

    FrameGallery();
    ~FrameGallery();
    FrameGallery(const FrameGallery&) = delete;
    FrameGallery& operator=(const FrameGallery&) = delete;

    QWidget* window() const { return m_window.get(); }
    OrvApp* app() const { return m_app; }
    OrvNavigator* navigator() const;
    FrameGalleryPage* page() const { return m_page; }

    OrvDarkModeModel& darkMode() { return m_darkMode; }
    OrvLocaleModel& locale() { return m_locale; }

    // The pages the gallery opens, as its buttons do.
    void openAbout();
    void openLicense();
    void openFailed();

private:
    OrvCustomerThemeModel m_customerTheme{OrvCustomerTheme::tolvane};
    OrvCustomerSchemeModel m_customerScheme;
    OrvDarkModeModel m_darkMode;
    OrvLocaleModel m_locale;
    std::unique_ptr<QWidget> m_window;
    QPointer<OrvApp> m_app;
    QPointer<FrameGalleryPage> m_page;
};

} // namespace tallyscope
