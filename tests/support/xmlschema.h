// Validation of a written XML file against an XML schema with xmllint
// (Debian's libxml2-utils), and its texts read back, for the tests of the
// XML files the program writes.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace testxml {

// Empty when `file` validates against `schema`; else what went wrong:
// xmllint's complaints, or where the missing schema belongs.
inline QString schemaErrors(const QString &file, const QString &schema)
{
    if (!QFile::exists(schema))
        return QStringLiteral("The schema is missing: it belongs at %1 (the folder shared/schemas beside the "
                              "project's folder).")
            .arg(schema);
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run (Debian package libxml2-utils): %1").arg(lint.errorString());
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return QString::fromUtf8(lint.readAllStandardError());
    return {};
}

// The texts of the elements whose path of element names ends with `tail`
// (e.g. "Cdtr/Nm"), in file order; {"error: ..."} for a file that is not
// well-formed.
inline QStringList textsAt(const QByteArray &xml, const QString &tail)
{
    QStringList found;
    QXmlStreamReader r(xml);
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            path << r.name().toString();
        else if (r.isEndElement())
            path.removeLast();
        else if (r.isCharacters() && !r.isWhitespace() && path.join(QLatin1Char('/')).endsWith(tail))
            found << r.text().toString();
    }
    if (r.hasError())
        return {QStringLiteral("error: ") + r.errorString()};
    return found;
}

} // namespace testxml
