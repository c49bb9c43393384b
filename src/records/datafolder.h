// Where the record files live (the data folder), fixed once at start-up.
//
// Folders here always end in '/' when they are not empty. The per-user data
// folder is "Kestrova/TalonixPro 3/" below the user's data home
// ($XDG_DATA_HOME, else ~/.local/share).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace records {

inline constexpr const char *kUserDataSubfolder = "Kestrova/TalonixPro 3/";

// `folder` with one '/' appended if it is not empty and does not end in one.
QString withTrailingSlash(const QString &folder);

// The user's data home from the environment: $XDG_DATA_HOME if it is an
// absolute path, else $HOME/.local/share; empty if neither is known.
QString userDataHome();

// The user's config home: $XDG_CONFIG_HOME if it is an absolute path, else
// $HOME/.config; empty if neither is known. The settings files live here.
QString userConfigHome();

// The per-user data folder below `dataHome`, or `programFolder` if
// `dataHome` is empty. With `create`, the folder and any missing parents are
// made; failures are ignored.
QString GetProgramDir(bool create, const QString &dataHome, const QString &programFolder);

// The three choices of the data folder dialog.
struct DataFolderChoice {
    bool programFolder = false; // ProgramFolderCheck
    bool userFolder = true;     // UserFolderCheck
    QString specialFolder;      // DirectoryEdit1 (used when neither is on)
};

// The data folder rule. `userFolder` is called only when the per-user folder
// is chosen (it creates that folder).
template <class UserFolderFn>
QString dataPathFor(const DataFolderChoice &choice, const QString &programFolder,
                    UserFolderFn userFolder)
{
    if (choice.programFolder)
        return programFolder;
    if (choice.userFolder)
        return userFolder();
    return withTrailingSlash(choice.specialFolder);
}

// The "-setpath FOLDER" option: `arguments` without the program name. Only
// exactly two arguments whose first is "-setpath" count; the folder then
// gets a trailing '/'.
std::optional<QString> setPathOption(const QStringList &arguments);

} // namespace records
