#include "application.h"
#include "windows.h"

int main(int argc, char *argv[])
{
    app::Application application(argc, argv);
    app::setUpApplication(application);
    return app::run(application, app::StartupOptions::fromProcess());
}
