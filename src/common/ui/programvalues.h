#pragma once
// The values of the main window that the job windows read: the program folder
// and the main window's geometry recorded at its first activation. The main
// window fills them (its AppState is one of these); the jobs take a reference
// and read them when they need them, as they are filled only at load and at
// the first activation.
//
// Which folder holds the user's files is decided here, once, for the windows
// and velmora-cli alike: a program installed like a Linux program (its
// executable in <prefix>/bin beside <prefix>/share/velmora/) cannot write
// beside itself, so it keeps them in the user's data folder; any other layout
// (a build folder, a copied folder) keeps them beside the executable. The rule
// goes by layout, not by write permission, so running as root changes nothing.

#include <QString>

namespace velmora {

struct ProgramFolders {
    // Settings files, OldCSVs, the watched folder and the first folder of the
    // folder and file lists; exactly one trailing native separator.
    QString appDir;
    // The ReadMe and the help picture; exactly one trailing native separator.
    QString docDir;
    bool installed = false;
};

struct ProgramValues : ProgramFolders {
    // Outer window geometry at the first activation, before the move (twips).
    double mainStartWidth = 0;
    double mainStartHeight = 0;
    double mainStartLeft = 0;
    double mainStartTop = 0;
};

// `folder` with one native separator appended unless it already ends in one
// (a root such as "/" or "C:\").
QString appDirFrom(const QString& folder);

// True when `exeFolder` is a folder named bin with share/velmora/ beside it.
bool isInstalledLayout(const QString& exeFolder);

// The folders of a program whose executable lies in `exeFolder`; `userData` is
// the folder used for the user's files when the program is installed.
ProgramFolders programFoldersFor(const QString& exeFolder, const QString& userData);

// The user's data folder: QStandardPaths::AppDataLocation under the name both
// programs run under ("velmora"), so the windows and velmora-cli share it.
QString userDataFolder();

} // namespace velmora
