// The window program's own command-line answers: `talonix --help` and
// `talonix --version` print their German text on standard output and end
// the program with 0 before any window (or the display) is touched.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// "talonix 3.0 (Kestrova Talonix-Pro)", as talonix-cli --version says it
QString versionText();
// The call, -setpath and the two options, in German.
QString helpText();

// The text to print for `arguments` (the command line without the program
// name) when its first argument is --help, -h or --version; nullopt when
// the program is to start as usual.
std::optional<QString> informationFor(const QStringList &arguments);

} // namespace app
