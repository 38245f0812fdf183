#pragma once

#include <QString>
#include <QStringList>

namespace tallyscope {

class FrameGallery;

// Writes screenshots of the gallery into folder, in light and dark mode and in English and
// Dutch: the home page ("gallery-<mode>-<language>.png") and the three standard pages
// ("about-…", "license-…", "failed-…"), then toasts of every severity ("toasts-light-en").
// Returns the files written; throws std::runtime_error
// naming the file that could not be written.
QStringList writeGalleryShots(FrameGallery& gallery, const QString& folder);

} // namespace tallyscope
