#pragma once

#include <QString>

// Where a started program finds its own files (form templates, the empty submission
// database, pictures) and where it keeps the user's database.
//
// A program folder that holds its own files and may be written (the build's app/ folder, a
// copy on a USB stick) keeps the database in its database/ folder, as it always did. An
// installed program, or one in a folder the user may not write, keeps the database in the
// user's data folder, created there on first start.
struct ProgramLocations {
    QString programFolder; // ends in '/'
    QString databaseFile;
    bool perUser = false; // the database lies in the user's data folder
};

// executableDir: the folder of the executable; installedDataFolder: where an installation
// puts the program's files; userDataFolder: the user's writable data folder.
ProgramLocations LocateProgram(const QString& executableDir, const QString& installedDataFolder,
                               const QString& userDataFolder);

// Creates the database of a per-user location on first start: the empty submission database
// of the program folder with the code tables filled. An existing database and a program
// folder's database are left alone. Raises DatabaseError.
void PrepareDatabase(const ProgramLocations& locations);
