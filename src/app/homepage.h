// The maker's home page, shown on the bottom bar of the main window and in
// the information dialog.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace app {

inline constexpr const char *kHomePageCaption = "www.kestrova.de";
inline constexpr const char *kHomePageUrl = "https://www.kestrova.de";

// Hands the home page to the default browser. Failure is silent.
void openHomePage();

// A flat button that shows the address like a link. The caller connects it.
QPushButton *makeHomePageButton(QWidget *parent);

} // namespace app
