#include "homepage.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

void openHomePage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageUrl)));
}

} // namespace app
