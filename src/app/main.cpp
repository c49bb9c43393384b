#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::setUpApplication(application);
    return app::run(application, app::StartupOptions::fromProcess());
}
