// Cost of the submission import.
//
// 1. Against the sqlite3 command-line tool doing the same merge (ATTACH of the file, a
//    temporary table of its applicants, per table one DELETE of their local rows and one
//    INSERT ... SELECT of the file's, in one transaction) on the same databases, in one run,
//    the two alternated, the tool also keeping the rows it replaces in a backup as the import
//    does: files of 1,000 and 10,000 differing applicants merged into a local
//    database of 10,000. The import's reading (checking the file, comparing it with the local
//    database for the preview) is reported apart from its merge (backup of what it replaces
//    included); the tool's time is from its start to its exit.
// 2. Files of 10,000 and 100,000 new applicants into an empty local database: the whole
//    import (reading and merging), its time and peak memory.
//
// 3. With an office server given (LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT,
//    LEDGEREV_TEST_PGUSER; scripts/test-server.sh starts one, with LEDGEREV_TEST_PGFSYNC=on for
//    figures): a file of 1,000 differing applicants imported into the server holding 1,000,
//    beside the same import into the local file, the two alternated; the server's database is
//    made afresh from the same dossiers before every run.
//
//   bench_import [RUNS] [--large]     (5 runs; --large adds part 2)
//
// Each import runs in a process of its own so that its peak memory can be told. Complete
// synthetic dossiers (see BenchDossiers.h). Needs the sqlite3 tool on the path (Debian: apt-get
// install sqlite3); Linux only. Not part of the test suite.

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "RecordSetCustom.h"
#include "SubmissionExport.h"
#include "SubmissionImport.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

using SubmissionExport::CopyLists;

namespace {

QTextStream out(stdout);
const QString Year = QStringLiteral("2005");

// The script that makes the command-line tool do the import's work for every applicant of
// the file: the local rows it replaces copied into a backup (an empty copy of the template),
// then the merge.
QString mergeScript(const QString& file, const QString& backup) {
    QString script = QStringLiteral("attach '%1' as src;\nattach '%3' as bk;\n"
                                    "create temp table taken (f_id text collate nocase primary "
                                    "key);\ninsert or ignore into taken select f_id from "
                                    "src.t_grzl where f_year='%2';\nbegin;\n")
                         .arg(file, Year, backup);
    for (const auto& table : CopyLists())
        script += QStringLiteral("insert into bk.%1 select * from main.%1 where f_year='%2' and "
                                 "f_id in (select f_id from taken);\n")
                      .arg(table.name, Year);
    script += QStringLiteral("commit;\nbegin;\n");
    for (const auto& table : CopyLists()) {
        QStringList names;
        for (const auto& column : table.columns)
            names.append(column.name);
        const QString columns = names.join(QLatin1Char(','));
        script += QStringLiteral("delete from main.%1 where f_year='%2' and f_id in (select f_id "
                                 "from taken);\ninsert into main.%1(%3) select %3 from src.%1 "
                                 "where f_year='%2' and f_id in (select f_id from taken);\n")
                      .arg(table.name, Year, columns);
    }
    return script + QStringLiteral("commit;\n");
}

// Child side: imports every applicant of the file into the program folder's database, or
// into the bench server's database when one is named; prints the reading's and the merge's
// time in ms.
int importInChild(const QStringList& arguments) {
    InitSystemInfo(arguments.at(0));
    if (arguments.size() > 2)
        PointAtBenchServer(arguments.at(2));
    QElapsedTimer timer;
    timer.start();
    const SubmissionImport::Reading reading =
        SubmissionImport::ReadSubmission(arguments.at(1), Year);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    if (!reading.refusal.isEmpty()) {
        out << reading.refusal << Qt::endl;
        return 1;
    }
    timer.restart();
    try {
        SubmissionImport::Merge(reading, QList<bool>(reading.candidates.size(), true));
    } catch (const DatabaseError& error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    out << readMs << ' ' << double(timer.nsecsElapsed()) / 1e6 << Qt::endl;
    return 0;
}

QString figures(const QList<double>& runs, int decimals = 1) {
    const Figures f = FiguresOf(runs);
    return QStringLiteral("min %1 median %2")
        .arg(f.minimum, 0, 'f', decimals)
        .arg(f.median, 0, 'f', decimals);
}

struct Setup {
    QString program;
    QString appPath;
    QString pristine; // the local database to start every run from
    QString file;     // the submission file
};

bool restoreLocal(const Setup& setup) {
    QFile::remove(SystemInfo.DbPath);
    return QFile::copy(setup.pristine, SystemInfo.DbPath);
}

// Makes the local database of localCount applicants and a file of fileCount applicants (the
// first of the local ones, with other texts, or new ones when there are fewer local ones).
Setup prepare(const QString& program, const QTemporaryDir& folder, int localCount, int fileCount) {
    Setup setup{program, folder.filePath(QStringLiteral("program")),
                folder.filePath(QStringLiteral("pristine.mdb")),
                folder.filePath(QStringLiteral("file.mdb"))};
    InitSystemInfo(setup.appPath);
    QDir().mkpath(QFileInfo(SystemInfo.DbPath).path());
    QFile::remove(SystemInfo.DbPath);
    QFile::remove(setup.pristine);
    QFile::remove(setup.file);
    CreateDatabaseFile(SystemInfo.AppPath + QStringLiteral("ModeData/modedb.mdb"),
                       DatabaseContent::TablesOnly);
    CreateDatabaseFile(setup.pristine, DatabaseContent::WithCodeTables);
    if (localCount > 0)
        FillBenchDossiers(setup.pristine, localCount);
    CreateDatabaseFile(setup.file, DatabaseContent::TablesOnly);
    FillBenchDossiers(setup.file, fileCount);
    // The file's applicants get other basic data than the local ones of the same number.
    if (localCount > 0)
        BenchExecOn(setup.file, QStringLiteral("update t_grzl set f_telephone='0591-改'"));
    return setup;
}

// One import in a child process on a restored local database, or on the bench server's
// database when one is named (made afresh by the caller): the process, and the reading and
// merge times it printed; nothing when it failed (and says so).
struct ImportRun {
    ChildRun process;
    QString readMs, mergeMs;
};
std::optional<ImportRun> runImport(const QString& program, const Setup& setup,
                                   const QString& serverDatabase = QString()) {
    if (serverDatabase.isEmpty() && !restoreLocal(setup))
        return std::nullopt;
    QStringList arguments = {QStringLiteral("--import"), setup.appPath, setup.file};
    if (!serverDatabase.isEmpty())
        arguments.append(serverDatabase);
    const ChildRun imported = RunChild(program, arguments);
    const QStringList said = imported.output.trimmed().split(QLatin1Char(' '));
    if (!imported.ok || said.size() != 2) {
        out << "import failed: " << imported.output << Qt::endl;
        return std::nullopt;
    }
    return ImportRun{imported, said.at(0), said.at(1)};
}

bool compareWithTool(const QString& program, int runs, int localCount, int fileCount) {
    QTemporaryDir folder;
    const Setup setup = prepare(program, folder, localCount, fileCount);
    const QString scriptFile = folder.filePath(QStringLiteral("merge.sql"));
    const QString backupFile = folder.filePath(QStringLiteral("backup.mdb"));
    {
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(mergeScript(setup.file, backupFile).toUtf8());
    }
    QList<double> readMs, mergeMs, importKb, toolMs, toolKb;
    qint64 importedRows = 0;
    qint64 toolRows = 0;
    for (int run = 0; run < runs; ++run) {
        const std::optional<ImportRun> imported = runImport(program, setup);
        if (!imported)
            return false;
        readMs << imported->readMs.toDouble();
        mergeMs << imported->mergeMs.toDouble();
        importKb << double(imported->process.peakKb);
        importedRows = BenchRowsIn(SystemInfo.DbPath);
        for (const QString& name : QDir(QFileInfo(SystemInfo.DbPath).path())
                                       .entryList({QStringLiteral("ledgerev-*.mdb")}))
            QFile::remove(QFileInfo(SystemInfo.DbPath).path() + QLatin1Char('/') + name);

        if (!restoreLocal(setup))
            return false;
        QFile::remove(backupFile);
        if (!QFile::copy(SystemInfo.AppPath + QStringLiteral("ModeData/modedb.mdb"), backupFile))
            return false;
        // Like the import's backup, the tool's keeps the columns only the local database has.
        QFile::setPermissions(backupFile, QFile::permissions(backupFile) | QFile::WriteOwner);
        AddLocalColumns(backupFile);
        const ChildRun tool = RunChild(QStringLiteral("sqlite3"),
                                       {QStringLiteral("-bail"), SystemInfo.DbPath}, scriptFile);
        if (!tool.ok) {
            out << "sqlite3 failed (apt-get install sqlite3)" << Qt::endl;
            return false;
        }
        toolMs << tool.ms;
        toolKb << double(tool.peakKb);
        toolRows = BenchRowsIn(SystemInfo.DbPath);
    }
    const Figures m = FiguresOf(mergeMs), t = FiguresOf(toolMs);
    out << QStringLiteral("%1 differing applicants into a local database of %2, %3 runs each")
               .arg(fileCount)
               .arg(localCount)
               .arg(runs)
        << Qt::endl;
    out << "  import: reading (check and comparison) ms " << figures(readMs) << Qt::endl;
    out << "          merge (backup included) ms " << figures(mergeMs) << ", peak memory KB "
        << figures(importKb, 0) << Qt::endl;
    out << "  sqlite3 backup and merge ms " << figures(toolMs) << ", peak memory KB "
        << figures(toolKb, 0) << Qt::endl;
    out << "  ratio merge / sqlite3: minimum " << QString::number(m.minimum / t.minimum, 'f', 2)
        << ", median " << QString::number(m.median / t.median, 'f', 2) << Qt::endl;
    if (importedRows != toolRows)
        out << "  ROWS DIFFER: import " << importedRows << ", sqlite3 " << toolRows << Qt::endl;
    return importedRows == toolRows;
}

// The rows of the copied tables in the bench server's database.
qint64 serverRows(const QString& database) {
    PointAtBenchServer(database);
    TDbConnect server;
    OpenLocalDatabase(server);
    qint64 rows = 0;
    for (const auto& table : CopyLists())
        rows += server.Query(QStringLiteral("select count(*) from ") + table.name)
                    .rows.value(0)
                    .value(0)
                    .toLongLong();
    return rows;
}

bool measureServer(const QString& program, int runs, int localCount, int fileCount) {
    QTemporaryDir folder;
    const Setup setup = prepare(program, folder, localCount, fileCount);
    const QString database =
        QStringLiteral("ledgerev_bench_import_%1").arg(QCoreApplication::applicationPid());
    QList<double> localRead, localMerge, localWhole, serverRead, serverMerge, serverWhole;
    qint64 localRows = 0;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        const std::optional<ImportRun> local = runImport(program, setup);
        ok = local.has_value() && PrepareBenchServer(database, setup.pristine);
        if (!ok)
            break;
        InitSystemInfo(setup.appPath);
        localRows = BenchRowsIn(SystemInfo.DbPath);
        const std::optional<ImportRun> server = runImport(program, setup, database);
        ok = server.has_value();
        if (!ok)
            break;
        localRead << local->readMs.toDouble();
        localMerge << local->mergeMs.toDouble();
        localWhole << local->readMs.toDouble() + local->mergeMs.toDouble();
        serverRead << server->readMs.toDouble();
        serverMerge << server->mergeMs.toDouble();
        serverWhole << server->readMs.toDouble() + server->mergeMs.toDouble();
    }
    const qint64 rowsOnServer = ok ? serverRows(database) : 0;
    DropBenchServerDatabase(database);
    InitSystemInfo(setup.appPath);
    if (!ok)
        return false;
    const Figures l = FiguresOf(localWhole), r = FiguresOf(serverWhole);
    out << QStringLiteral("%1 differing applicants into the office server holding %2, %3 runs each")
               .arg(fileCount)
               .arg(localCount)
               .arg(runs)
        << Qt::endl;
    out << "  local file: reading ms " << figures(localRead) << ", merge ms " << figures(localMerge)
        << ", both ms " << figures(localWhole) << Qt::endl;
    out << "  server:     reading ms " << figures(serverRead) << ", merge ms "
        << figures(serverMerge) << ", both ms " << figures(serverWhole) << Qt::endl;
    out << "  ratio server / local file (both): minimum "
        << QString::number(r.minimum / l.minimum, 'f', 2) << ", median "
        << QString::number(r.median / l.median, 'f', 2) << Qt::endl;
    if (rowsOnServer != localRows)
        out << "  ROWS DIFFER: server " << rowsOnServer << ", local file " << localRows << Qt::endl;
    return rowsOnServer == localRows;
}

bool measureLarge(const QString& program, int fileCount) {
    QTemporaryDir folder;
    const Setup setup = prepare(program, folder, 0, fileCount);
    const std::optional<ImportRun> imported = runImport(program, setup);
    if (!imported)
        return false;
    out << QStringLiteral("%1 new applicants into an empty local database (file %2 MiB)")
               .arg(fileCount)
               .arg(QFileInfo(setup.file).size() >> 20)
        << Qt::endl;
    out << "  reading ms " << imported->readMs << ", merge ms " << imported->mergeMs
        << ", whole process ms " << QString::number(imported->process.ms, 'f', 0)
        << ", peak memory KB " << imported->process.peakKb << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--import") &&
        (arguments.size() == 3 || arguments.size() == 4))
        return importInChild(arguments.mid(1));
    const bool large = arguments.removeAll(QStringLiteral("--large")) > 0;
    const int runs = arguments.isEmpty() ? 5 : std::max(1, arguments.takeFirst().toInt());
    bool ok = true;
    try {
        for (const int count : {1000, 10000})
            ok = compareWithTool(app.applicationFilePath(), runs, 10000, count) && ok;
        if (BenchServerGiven())
            ok = measureServer(app.applicationFilePath(), runs, 1000, 1000) && ok;
        if (large) {
            for (const int count : {10000, 100000})
                ok = measureLarge(app.applicationFilePath(), count) && ok;
        }
    } catch (const DatabaseError& error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    return ok ? 0 : 1;
}
