#pragma once

class QWidget;

namespace tallyscope {

class OrvButton;

// Escape presses back, while page is shown: the keyboard leaves a pushed page the way the
// pointer does.
void closeOnEscape(QWidget* page, OrvButton* back);

} // namespace tallyscope
