/*
 * Maps the large buffers first, then creates the application object that fromProcess() relies on,
 * and runs it.
 */
#include "application.h"
#include "bigbuffers.h"
#include "windows.h"

int main(int argc, char *argv[])
{
    files::mapLargeBuffers();
    app::Application application(argc, argv);
    app::setUpApplication(application);
    return app::run(application, app::StartupOptions::fromProcess(argc, argv));
}
