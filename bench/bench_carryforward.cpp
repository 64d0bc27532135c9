// Cost of carrying applicants forward into the next year against the sqlite3 command-line
// tool running the same statements on the same database, in one run, the two alternated:
// every applicant of a database of complete synthetic dossiers (every applicant table filled,
// rich texts of a few KB with a zero byte) carried from 2005 into 2006, for 1,000 and
// 10,000 applicants.
//
//   bench_carryforward [RUNS] [SIZE...]     (5 runs; sizes 1000 10000 by default)
//
// Every run starts from the same untouched copy of the database. The carry-forward runs in a
// process of its own so that its peak memory can be told; its time is taken inside that
// process around the carry-forward (what the user waits for), the tool's from its start to
// its exit. The tool is given the new identifiers and the examination's validity the program
// works out in C++; it runs the statements the program runs: the chosen applicants into a
// temporary table, the read of their basic data, the carried applicants into a temporary
// table, and per table the highest row number and the one INSERT ... SELECT. At the end the
// two databases are compared table by table (every column but the new identifier). Needs
// the sqlite3 tool on the path (Debian: apt-get install sqlite3); Linux only. Not part of
// the test suite.

#include "AdmissionRules.h"
#include "ApplicantCarryForward.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "Helpers.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include "BenchDossiers.h"
#include "ChildProcess.h"
#include "Figures.h"

using namespace ApplicantCarryForward;

namespace {

QTextStream out(stdout);

const QString FromYear = QStringLiteral("2005");
const QString ToYear = QStringLiteral("2006");

QStringList allApplicants(int count) {
    QStringList ids;
    for (int n = 0; n < count; ++n)
        ids.append(BenchApplicantId(n));
    return ids;
}

// Child side: carries every applicant of the program folder's database into the next year;
// prints the time in ms and the resident memory before it in KB.
int carryInChild(const QStringList& arguments) {
    InitSystemInfo(arguments.at(0));
    const QStringList ids = allApplicants(arguments.at(1).toInt());
    const long before = ResidentKb();
    QElapsedTimer timer;
    timer.start();
    try {
        const Outcome outcome = CarryForward(ids, ToYear, AdmissionRules::CarriedExamValidity);
        out << double(timer.nsecsElapsed()) / 1e6 << ' ' << before << Qt::endl;
        return outcome.copied.size() == ids.size() ? 0 : 1;
    } catch (const DatabaseError& error) {
        out << error.message() << Qt::endl;
        return 1;
    }
}

// The statements the program runs, for the tool: the values the program binds written out.
QString carryScript(int count) {
    QString script = QStringLiteral(".bail on\nbegin;\n"
                                    "create temp table ledgerev_carry_chosen "
                                    "(position integer primary key, f_id text collate nocase);\n"
                                    "insert into temp.ledgerev_carry_chosen(f_id) values ");
    QStringList values;
    for (int n = 0; n < count; ++n)
        values.append(QStringLiteral("(%1)").arg(QuotedValue(BenchApplicantId(n))));
    script += values.join(QLatin1Char(',')) + QStringLiteral(";\n.output /dev/null\n");
    script += QStringLiteral("select c.f_id,g.f_id is not null,g.f_name,g.f_cardid,g.f_hgzHao,"
                             "g.f_result,exists(select 1 from t_grzl t where t.f_year=%1 "
                             "and t.f_cardid=coalesce(g.f_cardid,'')) from "
                             "temp.ledgerev_carry_chosen c left join t_grzl g on g.f_id=c.f_id "
                             "order by c.position;\n")
                  .arg(QuotedValue(ToYear));
    script += QStringLiteral("create temp table ledgerev_carried (position integer primary key, "
                             "old_id text collate nocase unique, new_id text, exam_start text, "
                             "exam_end text);\ninsert into temp.ledgerev_carried values ");
    // Every synthetic applicant has the same certificate and score.
    const ExamValidity validity =
        AdmissionRules::CarriedExamValidity(QStringLiteral("JS0712345"), QStringLiteral("72"));
    values.clear();
    for (int n = 0; n < count; ++n)
        values.append(QStringLiteral("(%1,%2,%3,%4,%5)")
                          .arg(n)
                          .arg(QuotedValue(BenchApplicantId(n)), QuotedValue(NewRecordId()),
                               QuotedValue(validity.start), QuotedValue(validity.end)));
    script += values.join(QLatin1Char(',')) + QStringLiteral(";\n");
    for (const CarriedTable& table : CarryRules()) {
        if (NumbersRowsAfresh(table))
            script += QStringLiteral("select max(f_index) from %1;\n").arg(table.name);
        // The synthetic rows are numbered 1 to 3: the fresh numbers start at 6.
        script += CopyStatement(table, ToYear, 6, SqlDialect::Sqlite) + QStringLiteral(";\n");
    }
    return script + QStringLiteral("commit;\n");
}

// Per table the rows of the target year, every column but the identifier, in the order they
// were written, as one digest; and the number of identifiers.
QStringList carriedDigests(const QString& path) {
    QStringList digests;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-digest"));
        db.setDatabaseName(path);
        if (db.open()) {
            for (const CarriedTable& table : CarryRules()) {
                const QString yearColumn = table.name == QLatin1String("t_cointrod")
                                               ? QStringLiteral("F_year")
                                               : QStringLiteral("f_year");
                QCryptographicHash hash(QCryptographicHash::Sha256);
                QSqlQuery query(db);
                query.exec(QStringLiteral("select * from %1 where %2=%3 order by rowid")
                               .arg(table.name, yearColumn, QuotedValue(ToYear)));
                qint64 rows = 0;
                while (query.next()) {
                    ++rows;
                    const QSqlRecord record = query.record();
                    for (int c = 0; c < record.count(); ++c) {
                        if (record.fieldName(c).compare(QLatin1String("f_id"),
                                                        Qt::CaseInsensitive) == 0)
                            continue;
                        const QVariant value = query.value(c);
                        hash.addData(QByteArray::number(value.typeId()));
                        hash.addData(value.typeId() == QMetaType::QByteArray
                                         ? value.toByteArray()
                                         : value.toString().toUtf8());
                        hash.addData(QByteArrayView("\x1f", 1));
                    }
                }
                QSqlQuery ids(db);
                ids.exec(QStringLiteral("select count(distinct f_id) from %1 where %2=%3")
                             .arg(table.name, yearColumn, QuotedValue(ToYear)));
                ids.next();
                digests.append(QStringLiteral("%1 %2 rows %3 ids %4")
                                   .arg(table.name)
                                   .arg(rows)
                                   .arg(ids.value(0).toLongLong())
                                   .arg(QString::fromLatin1(hash.result().toHex().left(16))));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-digest"));
    return digests;
}

bool measure(const QString& program, const QTemporaryDir& folder, int size, int runs) {
    const QString pristine = folder.filePath(QStringLiteral("pristine.mdb"));
    const QString toolFile = folder.filePath(QStringLiteral("tool.mdb"));
    const QString scriptFile = folder.filePath(QStringLiteral("carry.sql"));
    if (!QFile::copy(SystemInfo.DbPath, pristine))
        return false;
    {
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(carryScript(size).toUtf8());
    }

    QList<double> programMs, toolMs, programKb, toolKb, beforeKb;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(SystemInfo.DbPath);
        if (!QFile::copy(pristine, SystemInfo.DbPath))
            return false;
        const ChildRun carried = RunChild(
            program, {QStringLiteral("--carry"), SystemInfo.AppPath, QString::number(size)});
        const QStringList said = carried.output.split(QLatin1Char(' '));
        if (!carried.ok || said.size() != 2) {
            out << "carry-forward failed: " << carried.output << Qt::endl;
            return false;
        }
        programMs << said.at(0).toDouble();
        beforeKb << said.at(1).toDouble();
        programKb << double(carried.peakKb);

        QFile::remove(toolFile);
        if (!QFile::copy(pristine, toolFile))
            return false;
        QElapsedTimer timer;
        timer.start();
        const ChildRun tool = RunChild(QStringLiteral("sqlite3"), {toolFile}, scriptFile);
        if (!tool.ok) {
            out << "sqlite3 failed (apt-get install sqlite3)" << Qt::endl;
            return false;
        }
        toolMs << double(timer.nsecsElapsed()) / 1e6;
        toolKb << double(tool.peakKb);
    }
    const QStringList programResult = carriedDigests(SystemInfo.DbPath);
    const QStringList toolResult = carriedDigests(toolFile);
    const Figures p = FiguresOf(programMs), t = FiguresOf(toolMs);
    out << QStringLiteral("%1 of %1 applicants carried forward, %2 KiB database, %3 runs each")
               .arg(size)
               .arg(QFileInfo(pristine).size() / 1024)
               .arg(runs)
        << Qt::endl;
    out << "  program ms " << FiguresText(programMs) << ", peak memory KB "
        << FiguresText(programKb) << " (" << FiguresOf(beforeKb).median
        << " before the carry-forward)" << Qt::endl;
    out << "  sqlite3 ms " << FiguresText(toolMs) << ", peak memory KB " << FiguresText(toolKb)
        << Qt::endl;
    out << "  ratio program / sqlite3: minimum " << QString::number(p.minimum / t.minimum, 'f', 2)
        << ", median " << QString::number(p.median / t.median, 'f', 2) << "; peak memory "
        << QString::number(FiguresOf(programKb).median / FiguresOf(toolKb).median, 'f', 2)
        << Qt::endl;
    if (programResult != toolResult) {
        out << "  RESULTS DIFFER:\n    program " << programResult.join(QStringLiteral("\n    "))
            << "\n    sqlite3 " << toolResult.join(QStringLiteral("\n    ")) << Qt::endl;
        return false;
    }
    out << "  results equal in all " << programResult.size() << " tables" << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--carry") && arguments.size() == 3)
        return carryInChild(arguments.mid(1));
    const BenchArguments parsed = ParseBenchArguments(arguments, {1000, 10000});
    if (parsed.sizes.isEmpty())
        return 1;
    bool ok = true;
    for (const int size : parsed.sizes) {
        QTemporaryDir folder;
        if (!folder.isValid() || !PrepareBenchProgram(folder.path(), size, false))
            return 1;
        const int runs = parsed.runs;
        ok = measure(app.applicationFilePath(), folder, size, runs) && ok;
    }
    return ok ? 0 : 1;
}
