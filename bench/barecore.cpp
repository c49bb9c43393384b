// The yardstick of the talonix-cli process benchmark: the least a Qt Core
// command-line program does. It starts a Core application, prints one line
// to standard output and ends.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    std::fputs("gültig\n", stdout);
    return 0;
}
