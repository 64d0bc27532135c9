#include "SubmissionImport.h"

#include "AdoDbCustom.h"
#include "ApplicantTables.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "Helpers.h"
#include "OperationProgress.h"
#include "OutsideFile.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SubmissionExport.h"
#include "SystemInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <numeric>
#include <optional>

namespace SubmissionImport {

namespace {

using ApplicantTables::Digest;
using ApplicantTables::Digests;
using SubmissionExport::CopyLists;
using SubmissionExport::CopyTable;
using SubmissionExport::PhotoColumn;
using SubmissionExport::PhotoLimit;
using SubmissionExport::PhotoTable;

const QString Invalid = QStringLiteral("文件不合法，不能导入!");
const QByteArray DatabaseHeader("SQLite format 3\0", 16);
const QString FileSchema = QStringLiteral("ledgerev_file");
const QString BackupSchema = QStringLiteral("ledgerev_backup");
// What the engine may take of the process's memory during an import.
constexpr qint64 ImportHeapLimit = 256 * 1024 * 1024;

// How messages name the program's database: the local file, or the office server's.
QString DatabaseWord() {
    return SystemInfo.DbKind == TDbKind::PostgreSQL ? QStringLiteral("服务器上的数据库")
                                                    : QStringLiteral("本地数据库");
}

// The failure because another program or workstation holds the database.
QString lockedText() {
    return SystemInfo.DbKind == TDbKind::PostgreSQL
               ? QStringLiteral("服务器上的数据库正被其他用户占用，请稍后再试。")
               : QStringLiteral("本地数据库正被其他程序占用，请稍后再试。");
}

// The refusal of a file: the first line says it is refused, the next ones why.
QString refusal(const QString& reason) {
    return Invalid + QLatin1Char('\n') + reason.trimmed();
}

// A failure found in the file, as opposed to one of the local database.
struct FileRefused {
    QString reason;
};

quint32 bigEndian(const QByteArray& bytes, qsizetype offset, qsizetype size) {
    quint32 value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Why the file cannot be a whole database of this program, judged from its header; empty
// when it can. A file shorter than the pages its header counts has lost its end, which the
// engine's own check does not always see (it reads missing bytes as zeros).
QString headerProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件：%1").arg(file.errorString());
    if (file.size() == 0)
        return QStringLiteral("文件是空的。");
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(DatabaseHeader))
        return QStringLiteral("文件不是数据库文件。");
    const quint32 storedPageSize = bigEndian(header, 16, 2);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("文件已损坏：页面大小无效。");
    // The page count of the header is valid when written by the same change as the header.
    const bool countValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    const qint64 pageCount = bigEndian(header, 28, 4);
    if (file.size() % pageSize != 0 || (countValid && file.size() < pageSize * pageCount))
        return QStringLiteral("文件不完整（缺少末尾的数据）。");
    // Texts are stored as UTF-8 by this program (1); a file storing them otherwise cannot be
    // attached to the local database.
    const quint32 encoding = bigEndian(header, 56, 4);
    if (encoding != 0 && encoding != 1)
        return QStringLiteral("不是本程序的上报文件（文字编码不同）。");
    return QString();
}

// Every applicant table of the file is a real table holding the columns the copy lists
// read, none of them computed; throws FileRefused naming what is not so.
void checkStructure(SqliteReader& file) {
    QHash<QString, std::pair<QString, QString>> objects; // name: type, statement
    for (const QList<QVariant>& row :
         file.rows(QStringLiteral("select lower(name), type, sql from sqlite_schema "
                                  "where type in ('table','view')")))
        objects.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2).toString()});

    QStringList missingTables;
    QStringList missingColumns;
    for (const CopyTable& table : CopyLists()) {
        const auto found = objects.constFind(table.name.toLower());
        if (found == objects.constEnd()) {
            missingTables.append(table.name);
            continue;
        }
        if (found->first == QStringLiteral("view"))
            throw FileRefused{
                QStringLiteral("不是本程序的上报文件：%1是视图，不是数据表。").arg(table.name)};
        static const QRegularExpression virtualTable(QStringLiteral("^\\s*create\\s+virtual\\s"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (virtualTable.match(found->second).hasMatch())
            throw FileRefused{
                QStringLiteral("不是本程序的上报文件：%1是虚拟表，不是数据表。").arg(table.name)};
        QHash<QString, int> hidden;
        for (const QList<QVariant>& column :
             file.rows(QStringLiteral("pragma main.table_xinfo(\"%1\")").arg(table.name)))
            hidden.insert(column.at(1).toString().toLower(), column.at(6).toInt());
        for (const auto& column : table.columns) {
            const auto state = hidden.constFind(column.name.toLower());
            if (state == hidden.constEnd())
                missingColumns.append(table.name + QLatin1Char('.') + column.name);
            else if (*state != 0)
                throw FileRefused{
                    QStringLiteral("不是本程序的上报文件：表%1中的%2是计算出来的字段。")
                        .arg(table.name, column.name)};
        }
    }
    if (!missingTables.isEmpty())
        throw FileRefused{
            QStringLiteral("文件缺少数据表：%1。").arg(missingTables.join(QStringLiteral("、")))};
    if (!missingColumns.isEmpty())
        throw FileRefused{
            QStringLiteral("文件缺少字段：%1。").arg(missingColumns.join(QStringLiteral("、")))};
}

QString kindText(ApplicantTables::ValueKind kind) {
    return kind == ApplicantTables::ValueKind::Text ? QStringLiteral("文本")
                                                    : QStringLiteral("数字");
}

// Throws FileRefused when a value of the row cannot be read as its column's kind.
void checkValues(const StoredRow& row, const CopyTable& table,
                 const QList<ApplicantTables::ValueKind>& kinds) {
    for (int c = 0; c < row.count(); ++c) {
        if (!ApplicantTables::Fits(kinds.at(c), row, c))
            throw FileRefused{
                QStringLiteral("表%1中的%2不是%3：文件中的数据类型与本程序不同。")
                    .arg(table.name, table.columns.at(c).name, kindText(kinds.at(c)))};
    }
}

// Whether the file has a photograph column; it is optional, but a computed one is refused.
bool hasPhotoColumn(SqliteReader& file) {
    for (const QList<QVariant>& column :
         file.rows(QStringLiteral("pragma main.table_xinfo(\"%1\")").arg(PhotoTable))) {
        if (column.at(1).toString().compare(PhotoColumn, Qt::CaseInsensitive) != 0)
            continue;
        if (column.at(6).toInt() != 0)
            throw FileRefused{QStringLiteral("不是本程序的上报文件：表%1中的%2是计算出来的字段。")
                                  .arg(PhotoTable, PhotoColumn)};
        return true;
    }
    return false;
}

// A fingerprint of every photograph of the year by applicant (Key); empty data is no photo.
// From a file from outside each must be binary data within PhotoLimit, or the file is
// refused.
QHash<QString, QByteArray> photographs(SqliteReader& reader, const QString& year,
                                       const QString& condition, bool file) {
    QHash<QString, QByteArray> found;
    reader.forEachRow(
        QStringLiteral("select f_id,%1 from \"%2\" where f_year=?1 and %1 is not "
                       "null %3")
            .arg(PhotoColumn, PhotoTable, condition),
        {year}, [&](const StoredRow& row) {
            if (file && row.type(1) != StoredRow::Type::Blob)
                throw FileRefused{
                    QStringLiteral("表%1中的%2不是照片：文件中的数据类型与本程序不同。")
                        .arg(PhotoTable, PhotoColumn)};
            if (file && row.bytes(1).size() > PhotoLimit)
                throw FileRefused{QStringLiteral("文件中%1的照片太大（超过%2MB）。")
                                      .arg(row.text(0))
                                      .arg(PhotoLimit / (1024 * 1024))};
            if (!row.bytes(1).isEmpty())
                found.insert(ApplicantTables::Key(row, 0),
                             QCryptographicHash::hash(row.bytes(1), QCryptographicHash::Sha256));
        });
    return found;
}

QString serverKindText(ApplicantTables::ServerType type, ApplicantTables::ValueKind kind) {
    return type == ApplicantTables::ServerType::Integer ? QStringLiteral("整数") : kindText(kind);
}

// The file's row as the server's columns take it (see ServerValue); throws FileRefused naming
// a value they cannot hold.
QVariantList serverRow(const StoredRow& row, const CopyTable& table,
                       const QList<ApplicantTables::ServerType>& types,
                       const QList<ApplicantTables::ValueKind>& kinds) {
    QVariantList values;
    values.reserve(row.count());
    for (int c = 0; c < row.count(); ++c) {
        std::optional<QVariant> value = ApplicantTables::ServerValue(types.at(c), row, c);
        if (!value)
            throw FileRefused{QStringLiteral("表%1中的%2不是%3：文件中的数据类型与本程序不同。")
                                  .arg(table.name, table.columns.at(c).name,
                                       serverKindText(types.at(c), kinds.at(c)))};
        values.append(std::move(*value));
    }
    return values;
}

int idColumnOf(const CopyTable& table) {
    return int(std::find_if(table.columns.begin(), table.columns.end(),
                            [](const SubmissionExport::CopyColumn& c) {
                                return c.name == QStringLiteral("f_id");
                            }) -
               table.columns.begin());
}

// Reduces the rows of the year of every applicant listed in digests, table by table, one
// step of progress each from firstStep on. file: whether the rows come from a file from
// outside (then every value is checked). serverTypes: given when the program's database is
// on the server; the file's rows are then reduced as the server will hold them, so that they
// compare with the server's (see digestServerTables).
void digestTables(SqliteReader& reader, const QString& year, const QString& condition,
                  const QList<QList<ApplicantTables::ValueKind>>& kinds, bool file,
                  const QList<QList<ApplicantTables::ServerType>>* serverTypes, Digests& digests,
                  OperationProgress& progress, qint64 firstStep, const QString& stepText) {
    const QList<CopyTable>& tables = CopyLists();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const CopyTable& table = tables.at(t);
        progress.step(firstStep + t, stepText);
        const int idColumn = idColumnOf(table);
        // An applicant's rows mostly come one after the other: the applicant of the row
        // before is looked up again only when the identifier changes.
        std::optional<QByteArray> lastId;
        QList<Digest>* lastDigests = nullptr;
        reader.forEachRow(
            ApplicantTables::SelectYear(table, condition), {year}, [&](const StoredRow& row) {
                if (file)
                    checkValues(row, table, kinds.at(t));
                const QByteArrayView id = row.bytes(idColumn);
                if (!lastId || QByteArrayView(*lastId) != id) {
                    lastId = id.toByteArray();
                    const auto found = digests.find(ApplicantTables::Key(row, idColumn));
                    lastDigests = found != digests.end() ? &*found : nullptr;
                }
                if (!lastDigests)
                    return;
                if (serverTypes)
                    (*lastDigests)[t].add(serverRow(row, table, serverTypes->at(t), kinds.at(t)));
                else
                    (*lastDigests)[t].add(row);
            });
    }
}

// The server's side of digestTables: the rows of the applicants in temp.ledgerev_ids.
void digestServerTables(TDbConnect& server, const QString& year, Digests& digests,
                        OperationProgress& progress, qint64 firstStep, const QString& stepText) {
    const QList<CopyTable>& tables = CopyLists();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const CopyTable& table = tables.at(t);
        progress.step(firstStep + t, stepText);
        const int idColumn = idColumnOf(table);
        const TDataPacket rows =
            server.Query(ApplicantTables::SelectYear(table,
                                                     QStringLiteral("and f_id in (select k from "
                                                                    "temp.ledgerev_ids)"),
                                                     QStringLiteral("?")),
                         {year});
        for (const QList<QVariant>& row : rows.rows) {
            const auto found = digests.find(ApplicantTables::Key(row.at(idColumn).toString()));
            if (found != digests.end())
                (*found)[t].add(row);
        }
    }
}

// The server's side of photographs: those of the applicants in temp.ledgerev_ids.
QHash<QString, QByteArray> serverPhotographs(TDbConnect& server, const QString& year) {
    QHash<QString, QByteArray> found;
    for (const QList<QVariant>& row :
         server
             .Query(QStringLiteral("select f_id,%1 from %2 where f_year=? and %1 is not null and "
                                   "f_id in (select k from temp.ledgerev_ids)")
                        .arg(PhotoColumn, PhotoTable),
                    {year})
             .rows) {
        const QByteArray photo = row.at(1).toByteArray();
        if (!photo.isEmpty())
            found.insert(ApplicantTables::Key(row.at(0).toString()),
                         QCryptographicHash::hash(photo, QCryptographicHash::Sha256));
    }
    return found;
}

// Rows written into one table of a connection of the program, many to a statement, on either
// engine; between statements the progress is asked whether the user cancelled.
class RowInserter {
public:
    RowInserter(TDbConnect& connection, const QString& table, const QStringList& columns,
                OperationProgress* progress, bool ignoreDuplicates = false)
        : connection_(connection), columnCount_(int(columns.size())), progress_(progress),
          full_(connection.Database()) {
        head_ = QStringLiteral("insert %1into %2 (%3) values ")
                    .arg(ignoreDuplicates ? QStringLiteral("or ignore ") : QString(), table,
                         columns.join(QLatin1Char(',')));
    }

    void add(QVariantList values) {
        pendingBytes_ += std::accumulate(
            values.begin(), values.end(), qsizetype(0), [](qsizetype sum, const QVariant& value) {
                return sum +
                       (value.typeId() == QMetaType::QByteArray ? value.toByteArray().size() : 16);
            });
        pending_.append(std::move(values));
        if (pending_.size() == FullBatch || pendingBytes_ > BatchBytes)
            flush();
    }

    // Writes the rows still pending.
    void finish() { flush(); }

private:
    static constexpr qsizetype FullBatch = 100;
    static constexpr qsizetype BatchBytes = 8 * 1024 * 1024;

    QString statement(qsizetype rows) const {
        const QString row = QLatin1Char('(') +
                            QStringList(columnCount_, QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        return TranslateStatement(head_ + QStringList(rows, row).join(QLatin1Char(',')),
                                  connection_.Dialect());
    }

    void flush() {
        if (pending_.isEmpty())
            return;
        if (progress_ && progress_->cancelled())
            throw OperationCancelled();
        const bool full = pending_.size() == FullBatch;
        QSqlQuery partial(connection_.Database());
        QSqlQuery& query = full ? full_ : partial;
        if (!full || !fullPrepared_) {
            if (!query.prepare(statement(pending_.size())))
                connection_.RaiseEngineError(query.lastError());
            fullPrepared_ = fullPrepared_ || full;
        }
        int position = 0;
        for (const QVariantList& values : std::as_const(pending_)) {
            for (const QVariant& value : values)
                query.bindValue(position++, value);
        }
        if (!query.exec())
            connection_.RaiseEngineError(query.lastError());
        pending_.clear();
        pendingBytes_ = 0;
    }

    TDbConnect& connection_;
    QString head_;
    int columnCount_;
    OperationProgress* progress_;
    QList<QVariantList> pending_;
    qsizetype pendingBytes_ = 0;
    QSqlQuery full_;
    bool fullPrepared_ = false;
};

// How the engines write the type of a temporary table's identifier column: compared without
// regard to letter case, as the applicant tables' identifiers are.
QString idColumnType(const TDbConnect& connection) {
    return connection.OnServer() ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
}

// The file's identifiers (keys) in temp.ledgerev_ids of the server connection.
void storeIds(TDbConnect& server, const QStringList& keys) {
    server.Execute(QStringLiteral("create temp table ledgerev_ids (k %1 primary key)")
                       .arg(idColumnType(server)));
    RowInserter insert(server, QStringLiteral("temp.ledgerev_ids"), {QStringLiteral("k")}, nullptr,
                       true);
    for (const QString& key : keys)
        insert.add({key});
    insert.finish();
    server.Execute(QStringLiteral("analyze pg_temp.ledgerev_ids"));
}

bool anyRows(const QList<Digest>& digests) {
    return std::any_of(digests.begin(), digests.end(), [](const Digest& d) { return d.rows > 0; });
}

struct LocalApplicant {
    QString id;
    QString name;
};

const QString ByCardSelect = QStringLiteral("select f_id,f_name,f_cardid from t_grzl where "
                                            "f_year=%1 order by f_name,f_id");

// The local applicants of the year by card number (trimmed, letter case ignored), the first
// by name where several share one; from the local file or from the server.
void addByCard(QHash<QString, LocalApplicant>& byCard, const QString& id, const QString& name,
               const QString& cardId) {
    const QString card = cardId.trimmed().toLower();
    if (!card.isEmpty() && !byCard.contains(card))
        byCard.insert(card, {id, name});
}

QHash<QString, LocalApplicant> localByCard(SqliteReader& local, const QString& year) {
    QHash<QString, LocalApplicant> byCard;
    local.forEachRow(ByCardSelect.arg(QStringLiteral("?1")), {year}, [&](const StoredRow& row) {
        addByCard(byCard, row.text(0), row.text(1), row.text(2));
    });
    return byCard;
}

QHash<QString, LocalApplicant> localByCard(TDbConnect& server, const QString& year) {
    QHash<QString, LocalApplicant> byCard;
    for (const QList<QVariant>& row :
         server.Query(ByCardSelect.arg(QStringLiteral("?")), {year}).rows)
        addByCard(byCard, row.at(0).toString(), row.at(1).toString(), row.at(2).toString());
    return byCard;
}

// filePhoto and localPhoto: fingerprints of the photographs, empty for none.
void classify(Candidate& candidate, const QList<Digest>& fileDigests,
              const QList<Digest>& localDigests, const QByteArray& filePhoto,
              const QByteArray& localPhoto, const QHash<QString, LocalApplicant>& byCard) {
    if (anyRows(localDigests)) {
        for (qsizetype t = 0; t < CopyLists().size(); ++t) {
            if (!(fileDigests.at(t) == localDigests.at(t)))
                candidate.differingTables.append(CopyLists().at(t).name);
        }
        // A file without a photograph keeps the local one: only another photograph differs.
        if (!filePhoto.isEmpty() && filePhoto != localPhoto)
            candidate.differingTables.append(PhotoColumn);
        candidate.state = candidate.differingTables.isEmpty() ? State::Identical : State::Differs;
        return;
    }
    const auto same = byCard.constFind(candidate.cardId.trimmed().toLower());
    if (!candidate.cardId.trimmed().isEmpty() && same != byCard.constEnd()) {
        candidate.state = State::SameCard;
        candidate.localId = same->id;
        candidate.localName = same->name;
        return;
    }
    candidate.state = State::New;
}

// The file's applicants of the year, by name; an identifier listed twice counts once.
QList<Candidate> listApplicants(SqliteReader& file, const QString& year) {
    QList<Candidate> candidates;
    QSet<QString> seen;
    file.forEachRow(
        QStringLiteral("select f_id,f_name,f_cardid from t_grzl where f_year=?1 "
                       "order by f_name,f_id"),
        {year}, [&](const StoredRow& row) {
            for (int c = 0; c < 3; ++c) {
                if (!ApplicantTables::Fits(ApplicantTables::ValueKind::Text, row, c))
                    throw FileRefused{
                        QStringLiteral("表t_grzl中的%1不是文本：文件中的数据类型与本程序不同。")
                            .arg(QStringList{QStringLiteral("f_id"), QStringLiteral("f_name"),
                                             QStringLiteral("f_cardid")}
                                     .at(c))};
            }
            const QString key = ApplicantTables::Key(row, 0);
            if (seen.contains(key))
                return;
            seen.insert(key);
            Candidate candidate;
            candidate.id = row.text(0);
            candidate.name = row.text(1);
            candidate.cardId = row.text(2);
            candidates.append(std::move(candidate));
        });
    return candidates;
}

QString localFailure(const DatabaseError& error) {
    if (error.kind() == DatabaseError::Kind::Locked)
        return lockedText();
    return QStringLiteral("无法读取%1。\n%2").arg(DatabaseWord(), error.message());
}

} // namespace

Reading ReadSubmission(const QString& path, const QString& year) {
    const qsizetype tableCount = CopyLists().size();
    // One step for the check, one per table of the file and one per table of the comparison.
    OperationProgress progress(QStringLiteral("读取导入文件"), 1 + 2 * tableCount);
    Reading reading;
    reading.path = path;
    reading.year = year;
    const QFileInfo info(path);
    reading.fileSize = info.size();
    reading.fileModified = info.lastModified();
    if (const QString problem = headerProblem(path); !problem.isEmpty()) {
        reading.refusal = refusal(problem);
        return reading;
    }
    const EngineHeapLimit heapLimit(ImportHeapLimit);

    // The local database first, so that a local one that cannot be read is named as such.
    // On the office server it is read through a connection of the program; a local file
    // through a read-only connection of its own.
    std::optional<SqliteReader> local;
    TDbConnect server;
    QList<QList<ApplicantTables::ServerType>> serverTypes;
    QList<QList<ApplicantTables::ValueKind>> kinds;
    try {
        if (SystemInfo.DbKind == TDbKind::PostgreSQL) {
            OpenLocalDatabase(server);
            serverTypes = ApplicantTables::ServerTypes(server);
            kinds = ApplicantTables::ValueKinds(serverTypes);
        } else {
            local.emplace(SystemInfo.DbPath, SqliteReader::Origin::Own, StatementLimits{},
                          &progress);
            kinds = ApplicantTables::ValueKinds(*local);
        }
    } catch (const DatabaseError& error) {
        reading.refusal = QStringLiteral("数据导入失败!\n") + localFailure(error);
        return reading;
    }
    const bool onServer = !local;

    Digests fileDigests;
    QHash<QString, QByteArray> filePhotos;
    try {
        SqliteReader file(path, SqliteReader::Origin::Outside,
                          StatementLimits::ForFile(reading.fileSize), &progress);
        progress.step(0, QStringLiteral("正在检查文件…"));
        const QString check =
            file.rows(QStringLiteral("pragma quick_check(1)")).value(0).value(0).toString();
        if (check != QStringLiteral("ok"))
            throw FileRefused{QStringLiteral("文件已损坏。\n%1").arg(check)};
        checkStructure(file);
        reading.photoColumn = hasPhotoColumn(file);
        reading.candidates = listApplicants(file, year);
        if (reading.candidates.isEmpty())
            throw FileRefused{QStringLiteral("文件中没有%1年度的人员。").arg(year)};
        const QList<Digest> none(tableCount);
        for (const Candidate& candidate : std::as_const(reading.candidates))
            fileDigests.insert(ApplicantTables::Key(candidate.id), none);
        digestTables(file, year, QString(), kinds, true, onServer ? &serverTypes : nullptr,
                     fileDigests, progress, 1,
                     QStringLiteral("正在读取文件中的%1人…").arg(reading.candidates.size()));
        if (reading.photoColumn)
            filePhotos = photographs(file, year, QString(), true);
    } catch (const FileRefused& refused) {
        reading.candidates.clear();
        reading.refusal = refusal(refused.reason);
        return reading;
    } catch (const DatabaseError& error) {
        reading.candidates.clear();
        reading.refusal = refusal(error.message());
        return reading;
    }

    try {
        const QString comparing =
            QStringLiteral("正在与本地数据库比较%1人…").arg(reading.candidates.size());
        progress.step(1 + tableCount, comparing);
        Digests localDigests;
        const QList<Digest> none(tableCount);
        for (auto it = fileDigests.cbegin(); it != fileDigests.cend(); ++it)
            localDigests.insert(it.key(), none);
        QHash<QString, QByteArray> localPhotos;
        QHash<QString, LocalApplicant> byCard;
        if (onServer) {
            storeIds(server, fileDigests.keys());
            digestServerTables(server, year, localDigests, progress, 1 + tableCount, comparing);
            if (!filePhotos.isEmpty())
                localPhotos = serverPhotographs(server, year);
            byCard = localByCard(server, year);
        } else {
            local->execute(QStringLiteral("create temp table ledgerev_ids (k text collate nocase "
                                          "primary key)"));
            local->executeForEach(
                QStringLiteral("insert or ignore into temp.ledgerev_ids values (?1)"),
                fileDigests.keys());
            const QString ofFile = QStringLiteral("and f_id in (select k from temp.ledgerev_ids)");
            digestTables(*local, year, ofFile, kinds, false, nullptr, localDigests, progress,
                         1 + tableCount, comparing);
            if (!filePhotos.isEmpty())
                localPhotos = photographs(*local, year, ofFile, false);
            byCard = localByCard(*local, year);
        }
        for (Candidate& candidate : reading.candidates) {
            const QString key = ApplicantTables::Key(candidate.id);
            classify(candidate, fileDigests.value(key), localDigests.value(key),
                     filePhotos.value(key), localPhotos.value(key), byCard);
        }
    } catch (const DatabaseError& error) {
        reading.candidates.clear();
        reading.refusal = QStringLiteral("数据导入失败!\n") + localFailure(error);
    }
    return reading;
}

QString BackupPath(const QString& databasePath, const QDateTime& when) {
    const QFileInfo database(databasePath);
    const QString stem = database.absolutePath() + QLatin1Char('/') + database.completeBaseName() +
                         when.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.mdb").arg(n);
    return path;
}

void RemoveStaleBackups(const QString& databasePath) {
    const QFileInfo database(databasePath);
    // The names BackupPath gives, made unfinished by PartialFile, and the engine's journal.
    const QRegularExpression partName(
        QStringLiteral("^%1-\\d{8}-\\d{6}(-\\d+)?\\.mdb\\.[0-9a-f]{32}\\.part(-journal)?$")
            .arg(QRegularExpression::escape(database.completeBaseName())));
    const QDir dir = database.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (partName.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

namespace {

// The statements of the merge, written once for both engines: the program's tables, where the
// file's rows are read from (the attached file; on the server, temporary tables the file's
// rows were read into through the protected reader) and the few words the engines spell
// differently.
class MergeStatements {
public:
    MergeStatements(TDbConnect& connection, OutsideAttachment* attached)
        : connection_(connection), attached_(attached) {}

    bool onServer() const { return connection_.OnServer(); }
    TDbConnect& connection() { return connection_; }
    QString table(const QString& name) const {
        return onServer() ? name : QStringLiteral("main.") + name;
    }
    QString fileTable(const QString& name) const {
        return onServer() ? QStringLiteral("temp.ledgerev_file_") + name
                          : FileSchema + QLatin1Char('.') + name;
    }
    void execute(const QString& statement) {
        if (attached_)
            attached_->execute(statement);
        else
            connection_.Execute(statement);
    }
    // An index on a temporary table (named without "temp."); on the server its statistics
    // too, which the server does not gather for temporary tables by itself.
    void createIndex(const QString& temporaryTable, const QString& column) {
        if (onServer()) {
            execute(QStringLiteral("create index %1_id on pg_temp.%1 (%2)")
                        .arg(temporaryTable, column));
            execute(QStringLiteral("analyze pg_temp.") + temporaryTable);
        } else {
            execute(
                QStringLiteral("create index temp.%1_id on %1 (%2)").arg(temporaryTable, column));
        }
    }
    // The columns of one of the program's tables.
    QStringList columns(const QString& tableName) {
        const TDataPacket rows =
            onServer() ? connection_.Query(
                             QStringLiteral("select 0,column_name from information_schema.columns "
                                            "where table_schema=current_schema() and table_name=? "
                                            "order by ordinal_position"),
                             {tableName.toLower()})
                       : connection_.Query(
                             QStringLiteral("pragma main.table_info(\"%1\")").arg(tableName));
        QStringList names;
        for (const QList<QVariant>& row : rows.rows)
            names.append(row.at(1).toString());
        return names;
    }

private:
    TDbConnect& connection_;
    OutsideAttachment* attached_;
};

// The chosen applicants in a temporary table of the connection: the file's identifier and
// the local applicant it replaces (itself, or the one with the same card number).
void storeTaken(TDbConnect& local, const QList<const Candidate*>& taken) {
    local.Execute(QStringLiteral("create temp table ledgerev_taken (f_id %1 primary key, "
                                 "local_id %1)")
                      .arg(idColumnType(local)));
    RowInserter insert(local, QStringLiteral("temp.ledgerev_taken"),
                       {QStringLiteral("f_id"), QStringLiteral("local_id")}, nullptr, true);
    for (const Candidate* candidate : taken)
        insert.add(
            {ValidText(candidate->id),
             ValidText(candidate->state == State::SameCard ? candidate->localId : candidate->id)});
    insert.finish();
}

const QString ReplacedCondition =
    QStringLiteral(" and f_id in (select local_id from temp.ledgerev_taken)");

// Keeps the local rows the import replaces in a file beside the database: built under a
// temporary name, moved to its final name when complete. Returns its path.
QString backUpReplaced(TDbConnect& local, const QString& year) {
    const QString path = BackupPath(SystemInfo.DbPath, QDateTime::currentDateTime());
    SubmissionExport::PartialFile partial(path);
    const QString templateFile = ProgramFile(QStringLiteral("modedata/modedb.mdb"));
    if (!QFile::copy(templateFile, partial.path()))
        throw DatabaseError(QStringLiteral("无法建立备份文件“%1”。").arg(partial.path()));
    QFile::setPermissions(partial.path(), QFile::permissions(partial.path()) | QFile::WriteOwner |
                                              QFile::ReadOwner);
    // The backup keeps every local column, those the submission file does not have included.
    AddLocalColumns(partial.path());
    QUrl uri = QUrl::fromLocalFile(partial.path());
    uri.setQuery(QStringLiteral("mode=rw"));
    local.Execute(QStringLiteral("attach database %1 as %2")
                      .arg(QuotedValue(uri.toString(QUrl::FullyEncoded)), BackupSchema));
    MergeStatements statements(local, nullptr);
    try {
        local.BeginUnlessInContext();
        const QString condition =
            QStringLiteral(" and f_year=") + QuotedValue(year) + ReplacedCondition;
        for (const CopyTable& table : CopyLists()) {
            const QString columns = statements.columns(table.name).join(QLatin1Char(','));
            local.Execute(
                QStringLiteral("insert into %1.%2 (%3) ").arg(BackupSchema, table.name, columns) +
                SelectSql(columns, QStringLiteral("main.") + table.name, condition));
        }
        local.CommitUnlessInContext();
        local.Execute(QStringLiteral("detach database ") + BackupSchema);
    } catch (...) {
        local.RollbackUnlessInContext();
        local.Execute(QStringLiteral("detach database ") + BackupSchema);
        throw;
    }
    partial.moveTo(path);
    return path;
}

// Replaces the chosen applicants' rows of one table by the file's. Columns of the local
// table that the file does not carry (the photograph) stay with the applicant where the
// table holds one row per applicant and year, so that row can only be the one they
// belong to.
void replaceTable(MergeStatements& statements, const CopyTable& table, const QString& year) {
    QStringList copied;
    for (const auto& column : table.columns)
        copied.append(column.name);
    QStringList kept;
    for (const QString& column : statements.columns(table.name)) {
        if (!copied.contains(column, Qt::CaseInsensitive))
            kept.append(column);
    }
    const QString quotedYear = QuotedValue(year);
    const QString target = statements.table(table.name);
    const QString keptName = QStringLiteral("ledgerev_kept_") + table.name;
    const QString keptTable = QStringLiteral("temp.") + keptName;
    // The one row of the year of the applicant: counted among the program's rows.
    const QString onlyRow =
        QStringLiteral("(select count(*) from %1 u where u.f_id=%2.f_id and u.f_year=%3)=1");
    if (!kept.isEmpty()) {
        QStringList anyKept;
        for (const QString& column : kept)
            anyKept.append(column + QStringLiteral(" is not null"));
        statements.execute(
            QStringLiteral("create table %1 as select c.f_id as ledgerev_id, %2 from %3 t join "
                           "temp.ledgerev_taken c on t.f_id=c.local_id where t.f_year=%4 and %5 "
                           "and (%6)")
                .arg(keptTable, kept.join(QLatin1Char(',')), target, quotedYear,
                     onlyRow.arg(target, QStringLiteral("t"), quotedYear),
                     anyKept.join(QStringLiteral(" or "))));
        // Looked up once per replaced row below: by an index, not by a scan each time.
        statements.createIndex(keptName, QStringLiteral("ledgerev_id"));
    }
    statements.execute(
        DeleteSql(target, QStringLiteral(" and f_year=") + quotedYear + ReplacedCondition));
    statements.execute(
        QStringLiteral("insert into %1 (%2) select %2 from %3 where f_year=%4 "
                       "and f_id collate nocase in (select f_id from temp.ledgerev_taken)")
            .arg(target, copied.join(QLatin1Char(',')), statements.fileTable(table.name),
                 quotedYear));
    if (kept.isEmpty())
        return;
    const QString keptList = kept.join(QLatin1Char(','));
    statements.execute(QStringLiteral("update %1 set (%2)=(select %2 from %3 k where "
                                      "k.ledgerev_id=%4.f_id) where f_year=%5 and f_id in (select "
                                      "ledgerev_id from %3) and %6")
                           .arg(target, keptList, keptTable, table.name, quotedYear,
                                onlyRow.arg(target, table.name, quotedYear)));
    statements.execute(QStringLiteral("insert into %1 (f_id,f_year,%2) select k.ledgerev_id,%4,%2 "
                                      "from %3 k where not exists (select 1 from %1 t where "
                                      "t.f_id=k.ledgerev_id and t.f_year=%4)")
                           .arg(target, keptList, keptTable, quotedYear));
    statements.execute(QStringLiteral("drop table ") + keptTable);
}

// The photographs the file carries for the chosen applicants, in temp.ledgerev_photos of the
// local file's connection: binary data within PhotoLimit.
void collectPhotographs(MergeStatements& statements, const QString& year) {
    statements.execute(QStringLiteral("create table temp.ledgerev_photos as select f_id, %1 from "
                                      "%2 where f_year=%3 and typeof(%1)='blob' and length(%1) "
                                      "between 1 and %4 and f_id collate nocase in (select f_id "
                                      "from temp.ledgerev_taken)")
                           .arg(PhotoColumn, statements.fileTable(PhotoTable), QuotedValue(year))
                           .arg(PhotoLimit));
}

// Gives the chosen applicants the photographs collected in temp.ledgerev_photos; where the
// file carries none, the photograph kept by replaceTable stays. The photographs are
// indexed, so the update looks each one up instead of scanning them per row.
void takePhotographs(MergeStatements& statements, const QString& year) {
    statements.createIndex(QStringLiteral("ledgerev_photos"),
                           QStringLiteral("f_id collate nocase"));
    const QString target = statements.table(PhotoTable);
    statements.execute(QStringLiteral("update %1 set %2=(select p.%2 from temp.ledgerev_photos p "
                                      "where p.f_id=%1.f_id collate nocase limit 1) where "
                                      "f_year=%3 and f_id in (select f_id from "
                                      "temp.ledgerev_photos)")
                           .arg(target, PhotoColumn, QuotedValue(year)));
    statements.execute(QStringLiteral("drop table temp.ledgerev_photos"));
}

// The chosen applicants' rows of the year of one table of the file, read through the
// protected reader, into temp.ledgerev_file_<table> on the server, as the server's columns
// hold them (see ServerValue).
void readFileTable(SqliteReader& file, MergeStatements& statements, const QString& year,
                   const QSet<QString>& takenKeys, qsizetype tableIndex,
                   const QList<QList<ApplicantTables::ServerType>>& types,
                   OperationProgress& progress) {
    const CopyTable& table = CopyLists().at(tableIndex);
    QStringList copied;
    for (const auto& column : table.columns)
        copied.append(column.name);
    const QString staged = statements.fileTable(table.name);
    statements.execute(
        QStringLiteral("create table %1 as ").arg(staged) +
        SelectSql(copied.join(QLatin1Char(',')), table.name, QStringLiteral(" and 1=0")));
    RowInserter insert(statements.connection(), staged, copied, &progress);
    const int idColumn = idColumnOf(table);
    const QList<ApplicantTables::ValueKind> kinds =
        ApplicantTables::ValueKinds({types.at(tableIndex)}).first();
    file.forEachRow(ApplicantTables::SelectYear(table), {year}, [&](const StoredRow& row) {
        if (takenKeys.contains(ApplicantTables::Key(row, idColumn)))
            insert.add(serverRow(row, table, types.at(tableIndex), kinds));
    });
    insert.finish();
}

// The server's side of collectPhotographs: the file's photographs read through the
// protected reader.
void readFilePhotographs(SqliteReader& file, MergeStatements& statements, const QString& year,
                         const QSet<QString>& takenKeys, OperationProgress& progress) {
    statements.execute(
        QStringLiteral("create table temp.ledgerev_photos as ") +
        SelectSql(QStringLiteral("f_id,") + PhotoColumn, PhotoTable, QStringLiteral(" and 1=0")));
    RowInserter insert(statements.connection(), QStringLiteral("temp.ledgerev_photos"),
                       {QStringLiteral("f_id"), PhotoColumn}, &progress);
    file.forEachRow(QStringLiteral("select f_id,%1 from \"%2\" where f_year=?1 and %1 is not null")
                        .arg(PhotoColumn, PhotoTable),
                    {year}, [&](const StoredRow& row) {
                        if (row.type(1) != StoredRow::Type::Blob || row.bytes(1).isEmpty() ||
                            row.bytes(1).size() > PhotoLimit ||
                            !takenKeys.contains(ApplicantTables::Key(row, 0)))
                            return;
                        insert.add({ValidText(row.text(0)), row.bytes(1).toByteArray()});
                    });
    insert.finish();
}

// The merge into the local file: the file attached to the local connection, copied inside
// the engine, after a backup of what it replaces. Returns the backup's path.
QString mergeIntoFile(TDbConnect& local, const Reading& reading,
                      const QList<const Candidate*>& taken, OperationProgress& progress,
                      const QString& importing) {
    RemoveStaleBackups(SystemInfo.DbPath);
    const EngineHeapLimit heapLimit(ImportHeapLimit);
    const bool replaces = std::any_of(taken.begin(), taken.end(), [](const Candidate* c) {
        return c->state == State::Differs || c->state == State::SameCard;
    });
    QString backup;
    try {
        local.Execute(QStringLiteral("pragma temp_store=memory"));
        storeTaken(local, taken);
        progress.step(0, replaces ? QStringLiteral("正在备份要替换的本地资料…") : importing);
        if (replaces)
            backup = backUpReplaced(local, reading.year);
        OutsideAttachment attached(local, reading.path, FileSchema,
                                   StatementLimits::ForFile(reading.fileSize), &progress);
        MergeStatements statements(local, &attached);
        local.BeginUnlessInContext();
        qint64 done = 1;
        for (const CopyTable& table : CopyLists()) {
            progress.step(done++, importing);
            replaceTable(statements, table, reading.year);
        }
        if (reading.photoColumn) {
            collectPhotographs(statements, reading.year);
            takePhotographs(statements, reading.year);
        }
        progress.step(done, importing);
        local.CommitUnlessInContext();
    } catch (...) {
        if (!backup.isEmpty())
            QFile::remove(backup);
        throw;
    }
    return backup;
}

// The merge into the office server: the file read through the protected reader, table by
// table, into temporary tables of the server connection, and merged from there by the same
// statements, all in one server transaction. Nothing is written unless everything is: the
// transaction is the safety a backup is for the local file.
void mergeIntoServer(TDbConnect& server, const Reading& reading,
                     const QList<const Candidate*>& taken, OperationProgress& progress,
                     const QString& importing) {
    QSet<QString> takenKeys;
    for (const Candidate* candidate : taken)
        takenKeys.insert(ApplicantTables::Key(candidate->id));
    const EngineHeapLimit heapLimit(ImportHeapLimit);
    SqliteReader file(reading.path, SqliteReader::Origin::Outside,
                      StatementLimits::ForFile(reading.fileSize), &progress);
    MergeStatements statements(server, nullptr);
    try {
        server.BeginUnlessInContext();
        progress.step(0, importing);
        const QList<QList<ApplicantTables::ServerType>> types =
            ApplicantTables::ServerTypes(server);
        storeTaken(server, taken);
        for (qsizetype t = 0; t < CopyLists().size(); ++t) {
            progress.step(1 + t, importing);
            readFileTable(file, statements, reading.year, takenKeys, t, types, progress);
            replaceTable(statements, CopyLists().at(t), reading.year);
        }
        if (reading.photoColumn) {
            readFilePhotographs(file, statements, reading.year, takenKeys, progress);
            takePhotographs(statements, reading.year);
        }
        progress.step(1 + CopyLists().size(), importing);
        if (progress.cancelled())
            throw OperationCancelled();
        server.CommitUnlessInContext();
    } catch (const FileRefused& refused) {
        server.RollbackUnlessInContext();
        throw DatabaseError(refusal(refused.reason));
    } catch (...) {
        server.RollbackUnlessInContext();
        throw;
    }
}

} // namespace

Outcome Merge(const Reading& reading, const QList<bool>& take) {
    Outcome outcome;
    QList<const Candidate*> taken;
    for (qsizetype i = 0; i < reading.candidates.size(); ++i) {
        const Candidate& candidate = reading.candidates.at(i);
        if (candidate.state != State::Identical && take.value(i))
            taken.append(&candidate);
        else
            ++outcome.notTaken;
    }
    if (taken.isEmpty())
        return outcome;
    const QFileInfo file(reading.path);
    if (file.size() != reading.fileSize || file.lastModified() != reading.fileModified)
        throw DatabaseError(QStringLiteral("文件“%1”在预览之后被改动过，请重新导入。")
                                .arg(QDir::toNativeSeparators(reading.path)));

    const qsizetype tableCount = CopyLists().size();
    // One step for the backup, one per table; the user may cancel until the commit.
    OperationProgress progress(QStringLiteral("导入数据"), 1 + tableCount);
    const QString importing = QStringLiteral("正在导入%1人…").arg(taken.size());
    TDbConnect local;
    OpenLocalDatabase(local);
    outcome.onServer = local.OnServer();
    if (outcome.onServer)
        mergeIntoServer(local, reading, taken, progress, importing);
    else
        outcome.backupPath = mergeIntoFile(local, reading, taken, progress, importing);
    for (const Candidate* candidate : std::as_const(taken))
        ++(candidate->state == State::New ? outcome.added : outcome.replaced);
    return outcome;
}

QString SuccessText(const Outcome& outcome) {
    QString text = QStringLiteral("数据导入成功!\n新增%1人，替换%2人，未导入%3人。")
                       .arg(outcome.added)
                       .arg(outcome.replaced)
                       .arg(outcome.notTaken);
    if (!outcome.backupPath.isEmpty())
        text += QStringLiteral("\n被替换的本地资料已备份为：%1")
                    .arg(QDir::toNativeSeparators(outcome.backupPath));
    if (outcome.onServer && outcome.replaced > 0)
        text += QStringLiteral("\n服务器上的导入在一个事务中完成（失败或取消时不写入任何资料），"
                               "因此不另做备份。");
    return text;
}

QString FailureText(const DatabaseError& error) {
    const QString reason =
        error.kind() == DatabaseError::Kind::Locked ? lockedText() : error.message();
    return QStringLiteral("数据导入失败!%1没有改变。\n%2").arg(DatabaseWord(), reason);
}

QString CancelledText() {
    return QStringLiteral("导入已取消，%1没有改变。").arg(DatabaseWord());
}

QString TableCaption(const QString& table) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("t_grzl"), QStringLiteral("基本情况")},
        {QStringLiteral("t_cointrod"), QStringLiteral("单位简介")},
        {QStringLiteral("t_edu"), QStringLiteral("学历")},
        {QStringLiteral("t_bursar"), QStringLiteral("工作经历")},
        {QStringLiteral("t_award"), QStringLiteral("获奖情况")},
        {QStringLiteral("t_art"), QStringLiteral("论文著作")},
        {QStringLiteral("t_kjal"), QStringLiteral("会计案例")},
        {QStringLiteral("t_checkyear"), QStringLiteral("年度考核")},
        {QStringLiteral("t_grzlother"), QStringLiteral("评审表信息")},
        {QStringLiteral("t_ksdb"), QStringLiteral("考试情况")},
        {QStringLiteral("t_lwjl"), QStringLiteral("论文交流")},
        {QStringLiteral("t_rzqyj"), QStringLiteral("任职前业绩")},
        {QStringLiteral("t_rzhyja"), QStringLiteral("任职后业绩一")},
        {QStringLiteral("t_rzhyjb"), QStringLiteral("任职后业绩二")},
        {QStringLiteral("t_study"), QStringLiteral("学习培训")},
        {PhotoColumn, QStringLiteral("照片")},
    };
    return captions.value(table.toLower(), table);
}

QString StateText(const Candidate& candidate) {
    switch (candidate.state) {
    case State::New:
        return QStringLiteral("新增");
    case State::Identical:
        return QStringLiteral("与本地相同");
    case State::Differs: {
        QStringList captions;
        for (const QString& table : candidate.differingTables)
            captions.append(TableCaption(table));
        return QStringLiteral("与本地不同：%1").arg(captions.join(QStringLiteral("、")));
    }
    case State::SameCard:
        return QStringLiteral("身份证号与本地“%1”相同（重复录入）").arg(candidate.localName);
    }
    return QString();
}

} // namespace SubmissionImport
