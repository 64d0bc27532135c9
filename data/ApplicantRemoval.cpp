/*
 * Allocates row numbers for the applicant tables and deletes an applicant's rows from them.
 * NextIndex reads one more than a table's highest f_index, and ExecuteWithIndex puts that number
 * into an insert and runs it. ExecSqlWithIndex and RemoveApplicant wrap the connection-taking
 * functions in WriteInTransaction and turn a DatabaseError into false, with an optional reason.
 * The connection-taking forms let errors reach the caller, so that a surrounding transaction is
 * rolled back as a whole.
 */
#include "ApplicantRemoval.h"

#include "RecordSetCustom.h"
#include "Statements.h"

const QStringList ApplicantRemovalTables = {
    QStringLiteral("t_grzl"),      QStringLiteral("t_cointrod"),  QStringLiteral("t_edu"),
    QStringLiteral("t_bursar"),    QStringLiteral("t_award"),     QStringLiteral("t_art"),
    QStringLiteral("t_checkyear"), QStringLiteral("t_grzlother"), QStringLiteral("t_ksdb"),
    QStringLiteral("t_lwjl"),      QStringLiteral("t_rzqyj"),     QStringLiteral("t_rzhyja"),
    QStringLiteral("t_rzhyjb"),    QStringLiteral("t_study")};

int NextIndex(TDbConnect& connection, const QString& table) {
    // On the server, other workstations number rows of the same table at the same time: the
    // first to ask holds the table's numbering until its transaction ends, so the next one
    // reads the highest number after it. The file's engine lets one writer in at a time.
    if (connection.OnServer() && connection.InTransaction())
        connection.Query(
            QStringLiteral("select pg_advisory_xact_lock(hashtext(%1))")
                .arg(QuotedValue(QStringLiteral("ledgerev row numbers ") + table.toLower())));
    TCustomRecordSetQuery query;
    // The maximum spans every applicant's rows. An empty table gives null, so the first number is
    // 1, and a highest of 41 gives 42.
    query.OpenSql(connection, QStringLiteral("select max(f_index) as f_maxindex from ") + table);
    const TField highest = query.FieldByName(QStringLiteral("f_maxindex"));
    return highest.IsNull() ? 1 : int(highest.AsInteger()) + 1;
}

int NextIndex(const QString& table) {
    TDbConnect connection;
    OpenLocalDatabase(connection);
    return NextIndex(connection, table);
}

int ExecuteWithIndex(TDbConnect& connection, const QString& statement, int substitute,
                     const QString& table) {
    QString text = statement.trimmed();
    if (text.isEmpty())
        throw DatabaseError(QStringLiteral("没有要执行的语句。"));
    // The floor of 6 holds even for a nearly empty table: a highest of 2 gives 3, raised to 6,
    // while a highest of 10 gives 11.
    const int number = std::max(NextIndex(connection, table), 6);
    // Any other value of substitute runs the text unchanged, yet the number is still allocated and
    // returned.
    if (substitute == 1 && !SubstitutePlaceholder(text, QString::number(number)))
        throw DatabaseError(QStringLiteral("语句中没有唯一的行号位置：%1").arg(text));
    connection.Execute(text);
    return number;
}

bool ExecSqlWithIndex(const QString& statement, int substitute, const QString& table,
                      int& rowNumber, QString* failure) {
    // A blank statement returns false before any connection is opened, and failure is left
    // untouched.
    if (statement.trimmed().isEmpty())
        return false;
    try {
        int number = 0;
        WriteInTransaction([&](TDbConnect& connection) {
            number = ExecuteWithIndex(connection, statement, substitute, table);
        });
        // rowNumber is written only after the transaction has committed, so on failure it keeps
        // the caller's value.
        rowNumber = number;
        return true;
    } catch (const DatabaseError& error) {
        if (failure)
            *failure = error.message();
        return false;
    }
}

void DeleteApplicant(TDbConnect& connection, const QString& applicantId) {
    // Each delete runs on the caller's connection, and the first DatabaseError stops the loop
    // before the later tables.
    for (const QString& table : ApplicantRemovalTables)
        connection.Execute(QStringLiteral("delete * from ") + table +
                           QStringLiteral(" where f_id=") + QuotedValue(applicantId));
}

bool RemoveApplicant(const QString& applicantId, QString* failure) {
    try {
        WriteInTransaction(
            [&applicantId](TDbConnect& connection) { DeleteApplicant(connection, applicantId); });
        return true;
    } catch (const DatabaseError& error) {
        if (failure)
            *failure = error.message();
        return false;
    }
}
