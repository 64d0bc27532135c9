// Cost of the submission export against the sqlite3 command-line tool doing the same copy
// (a fresh copy of the template, ATTACH of the local database and one INSERT ... SELECT per
// table in one transaction) on the same local database, in one run, the two alternated:
// complete synthetic dossiers (every applicant table filled, rich texts of a few KB with a
// zero byte) exported all, for 100, 1,000 and 10,000 dossiers, and 100 out of 10,000.
//
// With an office server given (LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT, LEDGEREV_TEST_PGUSER;
// scripts/test-server.sh starts one, with LEDGEREV_TEST_PGFSYNC=on for figures), the same
// dossiers are also put into a database on that server, and the export of all of them from
// the server is measured beside the same export from the local file, the two alternated.
//
//   bench_export [RUNS] [SIZE...]     (5 runs; sizes 100 1000 10000 by default)
//
// Each export runs in a process of its own so that its peak memory can be told; its time is
// taken inside that process around the export (what the user waits for), the tool's from its
// start to its exit. Needs the sqlite3 tool on the path (Debian: apt-get install sqlite3);
// Linux only. Not part of the test suite.

#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "SubmissionExport.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>
#include <utility>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

using SubmissionExport::CopyLists;

namespace {

QTextStream out(stdout);

// The script that makes the command-line tool copy the same rows the export copies.
QString copyScript(const QString& local, const QString& condition) {
    QString script = QStringLiteral("attach '%1' as src;\nbegin;\n").arg(local);
    for (const auto& table : CopyLists()) {
        QStringList names;
        for (const auto& column : table.columns)
            names.append(column.name);
        const QString columns = names.join(QLatin1Char(','));
        script += QStringLiteral("insert into main.%1(%2) select %2 from src.%1 where 1=1 %3;\n")
                      .arg(table.name, columns, condition);
    }
    script += QStringLiteral("insert into t_set(f_bj,f_value) values('version','0');\ncommit;\n");
    return script;
}

// Child side: exports count applicants, every step-th one, of the program folder's database
// (or, with a fifth argument, of that database on the bench server) into the folder; prints
// the export's time in ms and the resident memory before it in KB.
int exportInChild(const QStringList& arguments) {
    InitSystemInfo(arguments.at(0));
    if (arguments.size() == 5)
        PointAtBenchServer(arguments.at(4));
    const int step = arguments.at(2).toInt();
    const int count = arguments.at(3).toInt();
    QStringList ids;
    for (int n = 0; n < count; ++n)
        ids.append(BenchApplicantId(n * step));
    const long residentKb = ResidentKb();
    QElapsedTimer timer;
    timer.start();
    const bool exported =
        SubmissionExport::ExportSubmission(ids, QStringLiteral("申请人(1)"), arguments.at(1));
    out << double(timer.nsecsElapsed()) / 1e6 << ' ' << residentKb << Qt::endl;
    return exported ? 0 : 1;
}

// One scenario: count of the database's applicants (every step-th) exported runs times,
// alternating with the tool.
bool measure(const QString& program, const QTemporaryDir& folder, int size, int count, int step,
             int runs) {
    const QString outFolder = folder.filePath(QStringLiteral("out"));
    const QString exportedFile =
        outFolder + QStringLiteral("/数据上报/申请人等%1人.mdb").arg(count);
    const QString toolFile = folder.filePath(QStringLiteral("tool.mdb"));
    const QString scriptFile = folder.filePath(QStringLiteral("copy.sql"));
    const QString templateFile = SystemInfo.AppPath + QStringLiteral("ModeData/modedb.mdb");
    QStringList ids;
    for (int n = 0; n < count; ++n)
        ids.append(BenchApplicantId(n * step));
    {
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(
            copyScript(SystemInfo.DbPath, SubmissionExport::SelectionCondition(ids)).toUtf8());
    }

    QList<double> exportMs, toolMs, exportKb, toolKb, residentKb;
    for (int run = 0; run < runs; ++run) {
        QDir(outFolder).removeRecursively();
        QDir().mkpath(outFolder);
        const ChildRun exported =
            RunChild(program, {QStringLiteral("--export"), SystemInfo.AppPath, outFolder,
                               QString::number(step), QString::number(count)});
        const QStringList said = exported.output.split(QLatin1Char(' '));
        if (!exported.ok || said.size() != 2) {
            out << "export failed: " << exported.output << Qt::endl;
            return false;
        }
        exportMs << said.at(0).toDouble();
        residentKb << said.at(1).toDouble();
        exportKb << double(exported.peakKb);

        QFile::remove(toolFile);
        QElapsedTimer timer;
        timer.start();
        if (!QFile::copy(templateFile, toolFile))
            return false;
        const ChildRun tool =
            RunChild(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), toolFile}, scriptFile);
        if (!tool.ok) {
            out << "sqlite3 failed (apt-get install sqlite3)" << Qt::endl;
            return false;
        }
        toolMs << double(timer.nsecsElapsed()) / 1e6;
        toolKb << double(tool.peakKb);
    }
    const qint64 exportedRows = BenchRowsIn(exportedFile);
    const qint64 toolRows = BenchRowsIn(toolFile);
    const Figures e = FiguresOf(exportMs), t = FiguresOf(toolMs);
    out << QStringLiteral("%1 of %2 dossiers, %3 rows, %4 KiB, %5 runs each")
               .arg(count)
               .arg(size)
               .arg(exportedRows)
               .arg(QFileInfo(exportedFile).size() / 1024)
               .arg(runs)
        << Qt::endl;
    out << "  export  ms " << FiguresText(exportMs) << ", peak memory KB " << FiguresText(exportKb)
        << " (" << FiguresOf(residentKb).median << " before the export)" << Qt::endl;
    out << "  sqlite3 ms " << FiguresText(toolMs) << ", peak memory KB " << FiguresText(toolKb)
        << Qt::endl;
    out << "  ratio export / sqlite3: minimum " << QString::number(e.minimum / t.minimum, 'f', 2)
        << ", median " << QString::number(e.median / t.median, 'f', 2) << "; peak memory "
        << QString::number(FiguresOf(exportKb).median / FiguresOf(toolKb).median, 'f', 2)
        << Qt::endl;
    if (exportedRows != toolRows)
        out << "  ROWS DIFFER: sqlite3 copied " << toolRows << Qt::endl;
    return exportedRows == toolRows;
}

// One export of all count applicants in a child process, from the local file or, with a
// database name, from the bench server, into outFolder (emptied first); its time in ms and
// peak memory in KB, or nothing when it failed.
std::optional<std::pair<double, double>> exportAll(const QString& program, const QString& outFolder,
                                                   int count, const QString& serverDatabase) {
    QDir(outFolder).removeRecursively();
    QDir().mkpath(outFolder);
    QStringList arguments = {QStringLiteral("--export"), SystemInfo.AppPath, outFolder,
                             QStringLiteral("1"), QString::number(count)};
    if (!serverDatabase.isEmpty())
        arguments.append(serverDatabase);
    const ChildRun run = RunChild(program, arguments);
    const QStringList said = run.output.split(QLatin1Char(' '));
    if (!run.ok || said.size() != 2) {
        out << "export failed: " << run.output << Qt::endl;
        return std::nullopt;
    }
    return std::pair{said.at(0).toDouble(), double(run.peakKb)};
}

// The export of all size applicants from the bench server beside the same export from the
// local file, alternated.
bool measureServer(const QString& program, const QTemporaryDir& folder, int size, int runs) {
    const QString database =
        QStringLiteral("ledgerev_bench_export_%1").arg(QCoreApplication::applicationPid());
    const QString localPath = SystemInfo.DbPath;
    const QString appPath = SystemInfo.AppPath;
    if (!PrepareBenchServer(database, localPath))
        return false;
    InitSystemInfo(appPath);
    const QString localOut = folder.filePath(QStringLiteral("local-out"));
    const QString serverOut = folder.filePath(QStringLiteral("server-out"));
    QList<double> localMs, serverMs, localKb, serverKb;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        const auto local = exportAll(program, localOut, size, QString());
        const auto server = exportAll(program, serverOut, size, database);
        ok = local && server;
        if (ok) {
            localMs << local->first;
            localKb << local->second;
            serverMs << server->first;
            serverKb << server->second;
        }
    }
    DropBenchServerDatabase(database);
    if (!ok)
        return false;
    const QString fileName = QStringLiteral("/数据上报/申请人等%1人.mdb").arg(size);
    const qint64 localRows = BenchRowsIn(localOut + fileName);
    const qint64 serverRows = BenchRowsIn(serverOut + fileName);
    const Figures l = FiguresOf(localMs), r = FiguresOf(serverMs);
    out << QStringLiteral("%1 of %1 dossiers from the office server, %2 rows, %3 runs each")
               .arg(size)
               .arg(serverRows)
               .arg(runs)
        << Qt::endl;
    out << "  local file ms " << FiguresText(localMs) << ", peak memory KB " << FiguresText(localKb)
        << Qt::endl;
    out << "  server     ms " << FiguresText(serverMs) << ", peak memory KB "
        << FiguresText(serverKb) << Qt::endl;
    out << "  ratio server / local file: minimum " << QString::number(r.minimum / l.minimum, 'f', 2)
        << ", median " << QString::number(r.median / l.median, 'f', 2) << Qt::endl;
    if (serverRows != localRows)
        out << "  ROWS DIFFER: the local file's export has " << localRows << Qt::endl;
    return serverRows == localRows;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--export") &&
        (arguments.size() == 5 || arguments.size() == 6))
        return exportInChild(arguments.mid(1));
    const BenchArguments parsed = ParseBenchArguments(arguments, {100, 1000, 10000});
    if (parsed.sizes.isEmpty())
        return 1;
    const int runs = parsed.runs;
    bool ok = true;
    for (const int size : parsed.sizes) {
        QTemporaryDir folder;
        if (!folder.isValid() || !PrepareBenchProgram(folder.path(), size, true))
            return 1;
        ok = measure(app.applicationFilePath(), folder, size, size, 1, runs) && ok;
        if (size >= 10000)
            ok = measure(app.applicationFilePath(), folder, size, 100, size / 100, runs) && ok;
        if (BenchServerGiven())
            ok = measureServer(app.applicationFilePath(), folder, size, runs) && ok;
    }
    return ok ? 0 : 1;
}
