#include "ProgramLocations.h"

#include "DatabaseError.h"
#include "DatabaseSchema.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString DatabaseInFolder = QStringLiteral("database/ledgerev.mdb");
const QString SubmissionTemplate = QStringLiteral("ModeData/modedb.mdb");

QString withSlash(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The folder holds the program's own files when it has the templates' folder, whatever the
// letter case of its name.
bool holdsProgramFiles(const QString& folder) {
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [](const QString& entry) {
        return entry.compare(QStringLiteral("ModeData"), Qt::CaseInsensitive) == 0;
    });
}

// The database can be kept at path: the file may be written, or it does not exist yet and
// the nearest existing folder on its way may be written.
bool writableDatabase(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        return file.isFile() && file.isWritable();
    QFileInfo folder(file.absolutePath());
    while (!folder.exists())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

ProgramLocations LocateProgram(const QString& executableDir, const QString& installedDataFolder,
                               const QString& userDataFolder) {
    ProgramLocations locations;
    const QString beside = withSlash(executableDir);
    const bool installed = !holdsProgramFiles(beside);
    locations.programFolder = installed ? withSlash(installedDataFolder) : beside;
    const QString besideDatabase = beside + DatabaseInFolder;
    locations.perUser = installed || !writableDatabase(besideDatabase);
    locations.databaseFile =
        locations.perUser ? withSlash(userDataFolder) + DatabaseInFolder : besideDatabase;
    return locations;
}

void PrepareDatabase(const ProgramLocations& locations) {
    if (!locations.perUser || QFileInfo::exists(locations.databaseFile))
        return;
    const QString templateFile = locations.programFolder + SubmissionTemplate;
    if (!QFileInfo(templateFile).isFile())
        throw DatabaseError(QStringLiteral("找不到空数据库“%1”，无法建立数据库“%2”。")
                                .arg(QDir::toNativeSeparators(templateFile),
                                     QDir::toNativeSeparators(locations.databaseFile)));
    CreateDatabaseFromTemplate(templateFile, locations.databaseFile);
}
