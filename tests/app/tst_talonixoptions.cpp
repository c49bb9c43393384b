// `talonix --help` and `talonix --version` as a user runs them: the German
// text on standard output, exit code 0, and no window: the program is run
// where no display can be reached, so a window it tried to open would end
// it with an error.
#include <QProcess>
#include <QtTest>

class TestTalonixOptions : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
};

void TestTalonixOptions::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines"); // lines the output must hold
    const QStringList help{u"Aufruf: talonix [-setpath ORDNER]"_qs, u"        talonix --help | --version"_qs};
    QTest::newRow("--help") << QStringList{u"--help"_qs} << help;
    QTest::newRow("-h") << QStringList{u"-h"_qs} << help;
    QTest::newRow("--help before -setpath") << QStringList{u"--help"_qs, u"-setpath"_qs, u"/tmp"_qs} << help;
    QTest::newRow("--version") << QStringList{u"--version"_qs}
                               << QStringList{u"talonix 3.0 (Kestrova Talonix-Pro)"_qs};
}

void TestTalonixOptions::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_qs);
    env.remove(u"WAYLAND_DISPLAY"_qs);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"HOME"_qs, QDir::tempPath() + u"/talonix-options-no-home"_qs);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TALONIX_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    const QStringList got = out.split(u'\n');
    for (const QString &line : lines)
        QVERIFY2(got.contains(line), qPrintable(out));
    if (arguments.first() == u"--help")
        for (const char *option : {"-setpath ORDNER", "--version", "talonix-cli --help"})
            QVERIFY2(out.contains(QLatin1String(option)), option);
}

QTEST_GUILESS_MAIN(TestTalonixOptions)
#include "tst_talonixoptions.moc"
