/*
 * Assembles the gallery's home page: a column of titled cards, one per section builder, goes into
 * a vertical scroll container, which becomes the body of a scaffold whose app bar carries the
 * title, a dark-mode toggle and a locale picker. The scaffold sits in a minimum-size container
 * that is set as the component's view. The Actions callbacks reach only the pages section, whose
 * buttons run them.
 */
#include "frame_gallery_page.h"

#include "gallery_sections.h"

#include "frame/components/display/orv_card.h"
#include "frame/components/display/orv_text.h"
#include "frame/components/layout/orv_app_bar.h"
#include "frame/components/layout/orv_min_size_container.h"
#include "frame/components/layout/orv_scaffold.h"
#include "frame/components/layout/orv_scroll_container_v2.h"
#include "frame/components/pickers/orv_dark_mode_toggle_button.h"
#include "frame/components/pickers/orv_locale_picker.h"

#include <QVBoxLayout>

namespace tallyscope {

FrameGalleryPage::FrameGalleryPage(Actions actions, QWidget* parent)
    : OrvComponent(parent) {
    auto* sections = new QWidget;
    sections->setObjectName(QStringLiteral("gallery.sections"));
    auto* layout = new QVBoxLayout(sections);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    // Each card title is given in English and Dutch; galleryText chooses between them from the
    // locale of the widget the title is shown in.
    layout->addWidget(gallerySection("Buttons", "Knoppen", buttonSection()));
    layout->addWidget(gallerySection("Icons", "Pictogrammen", iconSection()));
    layout->addWidget(gallerySection("Texts", "Teksten", textSection()));
    layout->addWidget(gallerySection("Select, clickable, tooltip, disabled",
                                     "Keuzelijst, klikvlak, tooltip, uitgeschakeld",
                                     inputSection()));
    layout->addWidget(gallerySection("Toasts", "Meldingen", toastSection()));
    layout->addWidget(gallerySection("Progress", "Voortgang", progressSection()));
    layout->addWidget(gallerySection("Scroll containers", "Schuifcontainers", scrollSection()));
    layout->addWidget(
        gallerySection("Pages", "Pagina's",
                       pageSection(actions.openAbout, actions.openLicense, actions.openFailed)));
    // The trailing stretch keeps the cards packed at the top when the column is taller than they
    // are.
    layout->addStretch(1);

    // The scroll container takes the whole column of cards, so the page scrolls as one piece
    // rather than card by card.
    m_scroller = new OrvScrollContainerV2(sections);
    m_scroller->setObjectName(QStringLiteral("gallery.page.scroller"));
    auto* title = new OrvText(QStringLiteral("Frame gallery"), {});
    m_scaffold = new OrvScaffold(
        m_scroller, {new OrvAppBar(title, {}, {new OrvDarkModeToggleButton, new OrvLocalePicker})});
    // The page is laid out at no less than 1100 by 700, the minimum constants of FrameGalleryPage.
    setView(new OrvMinSizeContainer(m_scaffold, minimumWidth, minimumHeight));
}

} // namespace tallyscope
