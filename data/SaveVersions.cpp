/*
 * A version number per applicant and part is kept in t_saveversion, so that saves from different
 * workstations notice each other. ReadSaveVersion reads the stored version on a connection of its
 * own. ClaimSaveVersion, run on the caller's connection inside its transaction, moves the version
 * on from the one shown only if nobody changed it in between, and otherwise raises a Conflict.
 * TouchSaveVersion raises the version with no check. SaveVersionTableStatement gives the table's
 * definition for the server or the local engine.
 */
#include "SaveVersions.h"

#include "AdoDbCustom.h"
#include "RecordSetCustom.h"
#include "Statements.h"

#include <QDateTime>

namespace {

// A condition fragment that begins with " and ", with both values passed through QuotedValue.
QString applicantPart(const QString& applicantId, const QString& part) {
    return QStringLiteral(" and f_id=") + QuotedValue(applicantId) +
           QStringLiteral(" and f_part=") + QuotedValue(part);
}

} // namespace

QString SaveVersionTableStatement(bool onServer) {
    // Text columns compare without letter case on both engines: citext on the server, NOCASE
    // locally. Ids that differ only in case therefore reach the same row.
    const QString text =
        onServer ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE NOCASE");
    const QString number = onServer ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    return QStringLiteral("create table if not exists t_saveversion (f_id %1, f_part %1, "
                          "f_version %2, f_changed %1, primary key (f_id, f_part))")
        .arg(text, number);
}

qint64 ReadSaveVersion(const QString& applicantId, const QString& part) {
    try {
        TDbConnect connection;
        OpenLocalDatabase(connection);
        const TDataPacket stored =
            connection.Query(SelectSql(QStringLiteral("f_version"), QStringLiteral("t_saveversion"),
                                       applicantPart(applicantId, part)));
        // A missing row gives 0, and so does any DatabaseError. ClaimSaveVersion treats a shown 0
        // as a first save.
        return stored.rows.isEmpty() ? 0 : stored.rows.first().value(0).toLongLong();
    } catch (const DatabaseError&) {
        return 0;
    }
}

namespace {

QString nowLiteral() {
    return QuotedValue(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

void TouchSaveVersion(TDbConnect& connection, const QString& applicantId, const QString& part) {
    // The insert with version 0 followed by the increment leaves a new row at 1 and raises an
    // existing row by one.
    connection.Execute(QStringLiteral("insert or ignore into t_saveversion "
                                      "(f_id,f_part,f_version,f_changed) values(%1,%2,0,%3)")
                           .arg(QuotedValue(applicantId), QuotedValue(part), nowLiteral()));
    connection.Execute(UpdateSql(QStringLiteral("t_saveversion"),
                                 QStringLiteral("f_version=f_version+1,f_changed=") + nowLiteral(),
                                 applicantPart(applicantId, part)));
}

qint64 ClaimSaveVersion(TDbConnect& connection, const QString& applicantId, const QString& part,
                        qint64 shown) {
    const QString now = nowLiteral();
    // The update waits for another workstation's save of the same row to end and then finds
    // the version it expects gone; the first save of a part inserts its row, and a second
    // first save finds it there.
    const int claimed =
        shown == 0 ? connection.Execute(
                         QStringLiteral("insert or ignore into t_saveversion "
                                        "(f_id,f_part,f_version,f_changed) values(%1,%2,1,%3)")
                             .arg(QuotedValue(applicantId), QuotedValue(part), now))
                   : connection.Execute(
                         UpdateSql(QStringLiteral("t_saveversion"),
                                   QStringLiteral("f_version=f_version+1,f_changed=") + now,
                                   applicantPart(applicantId, part) +
                                       QStringLiteral(" and f_version=") + BareNumber(shown)));
    // Only one changed row counts as a claim. For example, shown 4 with 4 stored updates the row
    // and gives 5; with 5 stored nothing matches. With shown 0 and the row already present, the
    // insert is ignored; both cases fall through to the conflict.
    if (claimed == 1)
        return shown + 1;
    // The change time of the other save is read to name it in the message. If the row is missing,
    // value() yields an empty text instead of failing.
    const TDataPacket stored =
        connection.Query(SelectSql(QStringLiteral("f_changed"), QStringLiteral("t_saveversion"),
                                   applicantPart(applicantId, part)));
    throw DatabaseError(QStringLiteral("该申报人的资料已被其他用户修改（%1），请重新打开后再保存")
                            .arg(stored.rows.value(0).value(0).toString()),
                        DatabaseError::Kind::Conflict);
}
