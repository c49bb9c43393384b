#include "application.h"
#include "bigbuffers.h"
#include "commandline.h"
#include "pathnames.h"
#include "windows.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // --help and --version answer before the application object, which
    // would need a display.
    if (const auto text = app::informationFor(files::argumentsOf(argc, argv).mid(1))) {
        const QByteArray bytes = text->toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    files::mapLargeBuffers();
    app::Application application(argc, argv);
    app::setUpApplication(application);
    return app::run(application, app::StartupOptions::fromProcess(argc, argv));
}
