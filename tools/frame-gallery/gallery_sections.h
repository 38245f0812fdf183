#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tallyscope {

class OrvCard;

// A text of the gallery itself in the current language of context (English or Dutch).
QString galleryText(const QWidget* context, const char* english, const char* dutch);

// A card titled in both languages around content.
OrvCard* gallerySection(const char* english, const char* dutch, QWidget* content);

QWidget* buttonSection();
QWidget* iconSection();
QWidget* textSection();
QWidget* inputSection();
QWidget* toastSection();
QWidget* progressSection();
QWidget* scrollSection();
QWidget* pageSection(const std::function<void()>& openAbout,
                     const std::function<void()>& openLicense,
                     const std::function<void()>& openFailed);

} // namespace tallyscope
