// ftybuild: makes the binary form template from its text source, and back.
//
//   ftybuild <source.txt> <output.fty>   build; the output is replaced
//                                        atomically, and not at all when a
//                                        source line is bad
//   ftybuild --dump <template.fty>       write the template as source text
//
// Messages name the file and the line ("ueberweisung.fty.txt:12: …").
// Exit status 0 on success, 1 on a bad source or template, 2 on bad usage
// or a failed write.
#include "formtemplate.h"
#include "templatesource.h"
#include "inputlimits.h"
#include "pathnames.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <cstdio>

namespace {

void say(const QString &s)
{
    const QByteArray bytes = (s + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int usage()
{
    say(QStringLiteral("Aufruf: ftybuild <Quelle.txt> <Ziel.fty>\n"
                       "        ftybuild --dump <Vorlage.fty>"));
    return 2;
}

int dump(const QString &path)
{
    print::TFormTemplate tmpl;
    print::FtyError error;
    if (!print::OpenFTY(path, tmpl, &error)) {
        say(QStringLiteral("%1: %2").arg(path, error.message()));
        return 1;
    }
    const QByteArray text = print::templateToSource(tmpl).toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    return 0;
}

int build(const QString &sourcePath, const QString &outputPath)
{
    const files::WholeFile source =
        files::readWholeFile(sourcePath, files::maxFileBytes(files::kMaxTemplateSourceBytes));
    if (source.status == files::WholeFile::Status::TooLarge) {
        say(files::tooLargeMessage(sourcePath, source.size, source.limit));
        return 1;
    }
    if (!source.ok()) {
        say(QStringLiteral("%1: %2").arg(files::shownName(sourcePath), source.reason));
        return 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(source.bytes);
    if (utf8.hasError()) {
        say(QStringLiteral("%1: die Datei ist nicht in UTF-8 geschrieben").arg(files::shownName(sourcePath)));
        return 1;
    }

    print::TFormTemplate tmpl;
    print::SourceError error;
    if (!print::parseTemplateSource(text, tmpl, error)) {
        say(QStringLiteral("%1:%2: %3").arg(files::shownName(sourcePath)).arg(error.line).arg(error.message));
        return 1;
    }

    QString reason;
    if (!files::writeFileAtomically(outputPath, print::WriteFTY(tmpl), &reason)) {
        say(QStringLiteral("%1: %2").arg(files::shownName(outputPath), reason));
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every byte of a file name kept (Qt's conversion loses those that are
    // not UTF-8).
    const QStringList args = files::argumentsOf(argc, argv).mid(1);
    if (args.size() == 2 && args[0] == u"--dump")
        return dump(args[1]);
    if (args.size() == 2 && !args[0].startsWith(u"--"))
        return build(args[0], args[1]);
    return usage();
}
