// Cost of the completeness report against the sqlite3 command-line tool running the same
// reads (the report's selects of every table for the chosen applicants, their rows thrown
// away) on the same local database, in one run, the two alternated: complete synthetic
// dossiers with a 50 KB photograph each, all of them checked, for 1,000 and 10,000 dossiers.
// With a test server named (LEDGEREV_TEST_PGHOST, LEDGEREV_TEST_PGPORT, LEDGEREV_TEST_PGUSER;
// scripts/test-server.sh starts one) the same dossiers are copied into a database there and
// the report on the server is timed in the same runs, alternated with the other two, for
// 1,000 dossiers.
//
//   bench_completeness [RUNS] [SIZE...]     (5 runs; sizes 1000 10000 by default)
//
// The report's time is taken around the check (what the user waits for before the report
// shows), connection included; the tool's from its start to its exit. Needs the sqlite3
// tool on the path (Debian: apt-get install sqlite3); Linux only. Not part of the test suite.

#include "DatabaseError.h"
#include "DossierCompleteness.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

namespace {

QTextStream out(stdout);

const QString Year = QStringLiteral("2005");

// The tool's script: the report's selects with the identifiers in place of "?".
QString readScript(const QStringList& ids) {
    QJsonArray list;
    for (const QString& id : ids)
        list.append(id);
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QString script = QStringLiteral(".output /dev/null\n");
    for (QString statement : DossierCompleteness::TableStatements(Year))
        script +=
            statement.replace(QLatin1Char('?'), QLatin1Char('\'') + json + QLatin1Char('\'')) +
            QStringLiteral(";\n");
    return script;
}

// The report on the program's database as SystemInfo names it: its time in ms, or a negative
// number when it failed or did not report every applicant; its items go into items.
double timedReport(const QStringList& ids, qsizetype& complete, QStringList& items) {
    QElapsedTimer timer;
    timer.start();
    try {
        const QList<DossierCompleteness::ApplicantReport> reports =
            DossierCompleteness::CheckApplicants(ids, Year);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        complete = std::count_if(reports.cbegin(), reports.cend(),
                                 [](const auto& report) { return report.complete(); });
        items.clear();
        for (const DossierCompleteness::ApplicantReport& report : reports) {
            for (const DossierCompleteness::Item& item : report.missing)
                items << report.id + item.page + item.text;
        }
        return reports.size() == ids.size() ? ms : -1.0;
    } catch (const DatabaseError& error) {
        out << "report failed: " << error.message() << Qt::endl;
        return -1.0;
    }
}

QString ratioText(const QList<double>& runs, const QList<double>& against) {
    const Figures r = FiguresOf(runs), a = FiguresOf(against);
    return QStringLiteral("minimum %1, median %2")
        .arg(r.minimum / a.minimum, 0, 'f', 2)
        .arg(r.median / a.median, 0, 'f', 2);
}

// serverDatabase, when not empty, names the bench server's database holding the same
// dossiers: the report on it is timed in every run as well.
bool measure(const QTemporaryDir& folder, int size, int runs, const QString& serverDatabase) {
    QStringList ids;
    for (int n = 0; n < size; ++n)
        ids.append(BenchApplicantId(n));
    const QString scriptFile = folder.filePath(QStringLiteral("read.sql"));
    {
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(readScript(ids).toUtf8());
    }
    const Tsysteminfo local = SystemInfo;
    QList<double> reportMs, toolMs, serverMs;
    qsizetype complete = 0;
    qsizetype completeOnServer = 0;
    QStringList items, itemsOnServer;
    for (int run = 0; run < runs; ++run) {
        const double ms = timedReport(ids, complete, items);
        if (ms < 0)
            return false;
        reportMs << ms;
        if (!serverDatabase.isEmpty()) {
            PointAtBenchServer(serverDatabase);
            const double onServer = timedReport(ids, completeOnServer, itemsOnServer);
            SystemInfo = local;
            if (onServer < 0)
                return false;
            if (itemsOnServer != items) {
                out << "the report on the server differs from the local file's" << Qt::endl;
                return false;
            }
            serverMs << onServer;
        }
        const ChildRun tool = RunChild(QStringLiteral("sqlite3"),
                                       {QStringLiteral("-bail"), SystemInfo.DbPath}, scriptFile);
        if (!tool.ok) {
            out << "sqlite3 failed (apt-get install sqlite3)" << Qt::endl;
            return false;
        }
        toolMs << tool.ms;
    }
    const Figures r = FiguresOf(reportMs), t = FiguresOf(toolMs);
    out << QStringLiteral("%1 dossiers checked (%2 complete, %3 missing items), %4 runs each")
               .arg(size)
               .arg(complete)
               .arg(items.size())
               .arg(runs)
        << Qt::endl;
    out << "  report  ms " << FiguresText(reportMs) << Qt::endl;
    out << "  sqlite3 ms " << FiguresText(toolMs) << Qt::endl;
    out << "  ratio report / sqlite3: minimum " << QString::number(r.minimum / t.minimum, 'f', 2)
        << ", median " << QString::number(r.median / t.median, 'f', 2) << Qt::endl;
    if (!serverMs.isEmpty()) {
        out << "  report on the server ms " << FiguresText(serverMs) << Qt::endl;
        out << "  ratio server / local file report: " << ratioText(serverMs, reportMs) << Qt::endl;
        out << "  ratio server / sqlite3: " << ratioText(serverMs, toolMs) << Qt::endl;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const BenchArguments parsed = ParseBenchArguments(app.arguments().mid(1), {1000, 10000});
    if (parsed.sizes.isEmpty())
        return 1;
    bool ok = true;
    for (const int size : parsed.sizes) {
        QTemporaryDir folder;
        if (!folder.isValid() || !PrepareBenchProgram(folder.path(), size, false))
            return 1;
        // Every applicant has a photograph of 50 KB, as a scanned one is.
        BenchExecOn(SystemInfo.DbPath,
                    QStringLiteral("update t_grzlother set f_img=zeroblob(50000)"));
        // The server's copy of the dossiers, for the smaller size: copying 10,000 dossiers with
        // their photographs there takes longer than the report.
        const QString serverDatabase = QStringLiteral("ledgerev_bench_completeness");
        const bool onServer = size <= 1000 && BenchServerGiven();
        if (onServer) {
            const Tsysteminfo local = SystemInfo;
            if (!PrepareBenchServer(serverDatabase, local.DbPath))
                return 1;
            SystemInfo = local;
        }
        ok = measure(folder, size, parsed.runs, onServer ? serverDatabase : QString()) && ok;
        if (onServer)
            DropBenchServerDatabase(serverDatabase);
    }
    return ok ? 0 : 1;
}
