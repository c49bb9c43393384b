// The yardstick of the start-up benchmark: the least a Qt Widgets program
// with the program's kind of window does. It shows a main window with five
// tabs, each holding one label, ends its event loop right after the first
// show and quits, as the program does with TALONIX_QUIT_AFTER_SHOW=1.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Fünf Reiter"));
    auto *tabs = new QTabWidget(&window);
    for (int i = 1; i <= 5; ++i)
        tabs->addTab(new QLabel(QStringLiteral("Reiter %1").arg(i)), QStringLiteral("Reiter %1").arg(i));
    window.setCentralWidget(tabs);
    window.resize(1000, 640);
    window.show();
    QTimer::singleShot(0, &window, &QMainWindow::close);
    return application.exec();
}
