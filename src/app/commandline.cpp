/*
 * Answers --help, -h and --version with ready-made texts. informationFor looks at the first
 * argument only and picks one of the two text functions, or returns nullopt; it prints nothing
 * itself, so output and exit are up to its caller.
 */
#include "commandline.h"

namespace app {

QString versionText()
{
    // TALONIX_VERSION has to be a string literal, because it is joined to its neighbours at
    // compile time.
    return QStringLiteral("talonix " TALONIX_VERSION " (Kestrova Talonix-Pro)\n");
}

QString helpText()
{
    return QStringLiteral(
        "Aufruf: talonix [-setpath ORDNER]\n"
        "        talonix --help | --version\n"
        "\n"
        "Kestrova Talonix-Pro 3.0 füllt Bankformulare aus und bedruckt sie passgenau:\n"
        "Überweisung, SEPA-Überweisung und Lastschrift.\n"
        "\n"
        "  -setpath ORDNER  die Datensätze für diesen Lauf aus ORDNER lesen und dorthin\n"
        "                   schreiben, gleich welcher Datenpfad eingestellt ist\n"
        "  -h, --help       diese Hilfe zeigen und beenden\n"
        "  --version        die Version zeigen und beenden\n"
        "\n"
        "Ohne Fenster, auf der Kommandozeile: talonix-cli --help\n");
}

std::optional<QString> informationFor(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return helpText();
    if (first == QLatin1String("--version"))
        return versionText();
    return std::nullopt;
}

} // namespace app
