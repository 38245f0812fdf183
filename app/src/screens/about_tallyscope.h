#pragma once

#include "frame/pages/orv_about_info.h"

class QWidget;

namespace tallyscope {

class OrvTallyscopeText;

// What the about page says about Tallyscope in the language of texts: the name, the version
// it was built as, what it does and where the licence texts are installed.
OrvAboutInfo tallyscopeAboutInfo(const OrvTallyscopeText& texts);

// Opens the about page ("/about") over the page of context, with its licence list; false when
// context has no navigator above it or the page could not be opened (logged).
bool openAboutTallyscope(QWidget* context, const OrvTallyscopeText& texts);

} // namespace tallyscope
