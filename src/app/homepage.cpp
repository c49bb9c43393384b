/*
 * Opens the home page in the browser and builds the link-like button for it; a click does nothing
 * until the caller connects the two.
 */
#include "homepage.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace app {

void openHomePage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageUrl)));
}

QPushButton *makeHomePageButton(QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(kHomePageCaption), parent);
    button->setFlat(true);
    // Otherwise Enter in a dialog could press this button and open the browser.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Homepage im Browser öffnen"));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

} // namespace app
