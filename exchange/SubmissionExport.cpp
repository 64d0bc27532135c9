#include "SubmissionExport.h"

#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "EngineProgress.h"
#include "ExportStaging.h"
#include "FieldFunctions.h"
#include "Helpers.h"
#include "OperationProgress.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <filesystem>
#include <optional>
#include <system_error>

namespace SubmissionExport {

namespace {

const QString Caption = QStringLiteral("提示信息");

CopyColumn T(const char* name) {
    return {QString::fromLatin1(name), CopyMode::Text};
}
CopyColumn N(const char* name) {
    return {QString::fromLatin1(name), CopyMode::Number};
}
CopyColumn V(const char* name) {
    return {QString::fromLatin1(name), CopyMode::Value};
}

// The columns of the three sheets of achievements before and after taking up the post.
QList<CopyColumn> achievementColumns() {
    return {T("f_id"),    V("f_index"), T("f_year"), T("f_sdate"),
            T("f_edate"), T("f_gz"),    T("f_gznr"), T("f_wcqk")};
}

QList<CopyTable> buildCopyLists() {
    return {
        {QStringLiteral("t_grzl"),
         {T("f_id"),
          T("f_year"),
          V("f_yhh"),
          T("f_name"),
          T("f_sex"),
          T("f_borndate"),
          T("f_cardid"),
          T("f_area"),
          T("f_postalcode"),
          T("f_telephone"),
          T("f_dwlb"),
          T("f_pg"),
          T("f_address"),
          T("f_bm"),
          T("f_workdw"),
          T("f_worktime"),
          T("f_trade"),
          T("f_nowzc"),
          T("f_zcvalitime"),
          T("f_zcengagetime"),
          T("f_nowbusiness"),
          T("f_bustime"),
          T("f_result"),
          T("F_officething"),
          T("F_rewAndpun"),
          T("f_gsstarttime"),
          T("f_gsendtime"),
          T("f_gsposition"),
          T("f_gsdw"),
          T("f_gstime"),
          T("F_commend"),
          T("F_other"),
          T("f_ksyxstarttime"),
          T("f_ksyxendtime"),
          T("f_handset"),
          T("F_zclettercode"),
          T("F_oldzc"),
          T("F_oldzcvalitime"),
          T("F_oldzclettercode"),
          T("F_kjztime"),
          T("F_kjzhao"),
          T("f_hgzhao"),
          T("f_pgtj"),
          T("f_dwjb"),
          T("f_ispunished"),
          T("f_dwxz"),
          T("f_kjzwxz")}},
        {QStringLiteral("t_cointrod"),
         {T("f_id"), T("F_dwxz"), T("f_year"), N("F_assettotal"), N("F_onlyasset"),
          N("F_gaintotal"), N("F_taxtotal"), N("F_busigath"), N("F_casegath"), V("F_personnum"),
          V("F_bursarnum"), V("F_bursarnum1"), V("F_bursarnum2"), T("F_cointrod"), T("f_other"),
          V("F_bursarnum0"), V("F_bursarnum3")}},
        {QStringLiteral("t_edu"),
         {T("f_id"), T("f_year"), V("F_index"), T("F_edulength"), T("F_edulevel"), T("F_specialty"),
          T("F_specialtysub"), T("F_eduschool"), T("F_eduschoolsub"), T("F_edutime"),
          T("F_edutimesub"), T("f_edulettercode"), T("F_edulettercodesub"), T("F_IsSecondEdu"),
          T("F_IsEcon")}},
        {QStringLiteral("t_bursar"),
         {T("f_id"), T("f_year"), V("F_index"), T("F_bursar"), T("F_startdate"), T("F_enddate"),
          T("F_workdw"), T("F_workzw")}},
        {QStringLiteral("t_award"),
         {T("f_id"), T("f_year"), V("F_index"), T("F_xmm"), T("F_hjtime"), T("F_place")}},
        {QStringLiteral("t_art"),
         {T("f_id"), T("f_year"), V("F_index"), T("F_subcn"), T("F_subcnsub"), T("F_subject"),
          T("F_publication"), T("F_pubtime"), T("F_place"), T("f_art"), T("f_bj")}},
        {QStringLiteral("t_kjal"), {T("f_id"), T("f_year"), T("f_content"), T("f_title")}},
        {QStringLiteral("t_checkyear"),
         {T("f_id"), T("f_year"), V("F_index"), T("F_checkyear"), T("F_checkdj")}},
        {QStringLiteral("t_grzlother"),
         {T("f_id"),      T("f_year"),     T("f_mz"),     T("f_cym"),     T("f_stzk"),
          T("f_bzgz"),    T("f_csd"),      T("f_rzzg"),   T("f_xzzw"),    T("f_rd"),
          T("f_rmzd"),    T("f_jz"),       T("f_wy"),     T("f_dbyj"),    T("f_dbfzr"),
          T("f_dbDate"),  T("f_khyj"),     T("f_khfzr"),  T("f_khDate"),  T("f_tjjcyj"),
          T("f_tjjcfzr"), T("f_tjjcdate"), T("f_tjcbyj"), T("f_tjcbfzr"), T("f_tjcbdate"),
          T("f_pszjyj"),  T("f_psqz"),     T("f_psrq"),   T("f_pszyj"),   T("f_pszr"),
          T("f_pszdate"), T("f_zgqrdate"), T("f_pw"),     T("f_zi"),      T("f_hao"),
          T("f_bmdate")}},
        {QStringLiteral("t_ksdb"),
         {T("f_id"), V("f_index"), T("f_year"), T("f_date"), T("f_kszl"), T("f_kskm"), V("f_kscj"),
          T("f_zzdw")}},
        {QStringLiteral("t_lwjl"),
         {T("f_id"), V("f_index"), T("f_year"), T("f_date"), T("f_nrty"), T("f_jlqk"),
          T("f_place")}},
        {QStringLiteral("t_rzqyj"), achievementColumns()},
        {QStringLiteral("t_rzhyja"), achievementColumns()},
        {QStringLiteral("t_rzhyjb"), achievementColumns()},
        {QStringLiteral("t_study"),
         {T("f_id"), V("f_index"), T("f_year"), T("f_sdate"), T("f_edate"), T("f_nr"), T("f_dd"),
          T("f_zmr")}},
    };
}

// The engine's own words for a failed statement.
DatabaseError statementFailure(const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    const QString text = error.databaseText().trimmed();
    return DatabaseError(text.isEmpty() ? error.text().trimmed() : text);
}

// The local table's columns by lower-case name: the name as declared and whether the
// declared type gives the column text affinity (then it holds only text, BLOBs and nulls).
struct SourceColumn {
    QString declaredName;
    bool textAffinity = false;
};

QHash<QString, SourceColumn> sourceColumns(TDbConnect& local, const QString& table) {
    QHash<QString, SourceColumn> columns;
    const TDataPacket info = local.Query(QStringLiteral("pragma main.table_info(%1)").arg(table));
    for (const QList<QVariant>& row : info.rows) {
        const QString type = row.at(2).toString().toUpper();
        const bool text = type.contains(QLatin1String("CHAR")) ||
                          type.contains(QLatin1String("CLOB")) ||
                          type.contains(QLatin1String("TEXT"));
        columns.insert(row.at(1).toString().toLower(), {row.at(1).toString(), text});
    }
    return columns;
}

// The copy of one column as an expression of the select. The engine copies every value
// itself; the few it would convert otherwise than the export always has (a real in a column
// copied as text is written in the program's shortest form, a text or BLOB in an amount
// column is read as the program reads an amount) go through the data layer's functions.
QString columnExpression(const CopyColumn& column, const SourceColumn& source) {
    const QString& name = column.name;
    switch (column.mode) {
    case CopyMode::Value:
        return name;
    case CopyMode::Text:
        // A column of text affinity holds only text, BLOBs and nulls: copied as they are.
        if (source.textAffinity)
            return name;
        return QStringLiteral("case typeof(%1) when 'integer' then cast(%1 as text) "
                              "when 'real' then field_text(%1) else %1 end")
            .arg(name);
    case CopyMode::Number:
        return QStringLiteral("case when typeof(%1) in ('text','blob') then field_number(%1,%2) "
                              "else cast(%1 as real) end")
            .arg(name, QuotedValue(source.declaredName));
    }
    return name;
}

// Copies the chosen applicants' rows of one table into the attached file in one statement;
// returns the number of rows copied. Raises DatabaseError.
qint64 copyTable(TDbConnect& local, const CopyTable& table, const QString& condition) {
    const QHash<QString, SourceColumn> columns = sourceColumns(local, table.name);
    QStringList targets;
    QStringList sources;
    for (const CopyColumn& column : table.columns) {
        targets.append(column.name);
        sources.append(columnExpression(column, columns.value(column.name.toLower())));
    }
    QSqlQuery insert(local.Database());
    const QString statement =
        QStringLiteral("insert into file.%1 (%2) ")
            .arg(table.name, targets.join(QLatin1Char(','))) +
        SelectSql(sources.join(QLatin1Char(',')), QStringLiteral("main.") + table.name, condition);
    if (!insert.exec(TranslateStatement(statement)))
        throw statementFailure(insert);
    return insert.numRowsAffected();
}

// Marks a file that received rows with the version row.
void markVersion(TDbConnect& local) {
    if (local.Query(QStringLiteral("select * from file.t_set where f_bj='version'")).rows.isEmpty())
        local.Execute(QStringLiteral("insert into file.t_set(f_bj,f_value)values('version','0')"));
    else
        local.Execute(QStringLiteral("update file.t_set set f_value='0' where f_bj='version'"));
}

// Attaches the file as "file" to the connection; its URI never creates a missing file.
void attachFile(TDbConnect& local, const QString& path) {
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    local.Execute(QStringLiteral("attach database %1 as file")
                      .arg(QuotedValue(uri.toString(QUrl::FullyEncoded))));
}

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

void reportFailure(const QString& reason) {
    AskBox(QStringLiteral("数据导出失败!\n%1").arg(reason), Caption, BoxFlags::Ok);
}

void reportCancel() {
    AskBox(QStringLiteral("已取消数据导出，没有生成导出文件。"), Caption,
           BoxFlags::IconInformation);
}

// Readies the connection for the copy: the program's functions for converting values, the
// temporary table in memory, and a small page cache for the local database, whose pages
// the copy reads once each (the file being built keeps the engine's usual cache). A staging
// database is written before it is read and keeps the usual cache as well.
void prepareForCopy(TDbConnect& local, bool staged) {
    RegisterFieldFunctions(local);
    local.Execute(QStringLiteral("pragma temp_store=memory"));
    if (!staged)
        local.Execute(QStringLiteral("pragma main.cache_size=-500"));
}

// The chosen applicants are kept in a table of the connection's temporary database, so that
// every statement selects by its index instead of compiling a list of all their identities.
// The connection is the export's own and new. Returns the condition that selects their rows.
QString storeChosen(TDbConnect& local, const QStringList& ids) {
    local.Execute(QStringLiteral("create temp table ledgerev_chosen "
                                 "(f_id text collate nocase primary key)"));
    QSqlQuery insert(local.Database());
    if (!insert.prepare(QStringLiteral("insert or ignore into temp.ledgerev_chosen (f_id) "
                                       "values (?)")))
        throw statementFailure(insert);
    for (const QString& id : ids) {
        insert.bindValue(0, ValidText(id));
        if (!insert.exec())
            throw statementFailure(insert);
    }
    return QStringLiteral(" and f_id in (select f_id from temp.ledgerev_chosen)");
}

// The names of the chosen applicants without the end of the examination's validity, in the
// order of their names.
QStringList lackingValidity(TDbConnect& local, const QString& condition) {
    const QString statement =
        QStringLiteral("select f_name from t_grzl where (f_ksyxendtime is null or "
                       "trim(f_ksyxendtime)='') ") +
        condition + QStringLiteral(" order by f_name");
    QStringList names;
    for (const QVariantList& row : local.Query(statement).rows)
        names.append(row.value(0).toString().trimmed());
    names.removeDuplicates();
    return names;
}

} // namespace

PartialFile::PartialFile(const QString& finalPath)
    : path_(finalPath + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) +
            QStringLiteral(".part")) {}

PartialFile::~PartialFile() {
    if (!kept_)
        QFile::remove(path_);
}

void PartialFile::moveTo(const QString& finalPath) {
    std::error_code error;
    std::filesystem::rename(nativePath(path_), nativePath(finalPath), error);
    if (error)
        throw DatabaseError(QStringLiteral("无法建立文件“%1”：%2")
                                .arg(finalPath, QString::fromLocal8Bit(error.message())));
    kept_ = true;
}

const QList<CopyTable>& CopyLists() {
    static const QList<CopyTable> lists = buildCopyLists();
    return lists;
}

QString SelectionCondition(const QStringList& ids) {
    if (ids.isEmpty())
        return QString();
    QStringList quoted;
    quoted.reserve(ids.size());
    for (const QString& id : ids)
        quoted.append(QuotedValue(id));
    return QStringLiteral(" and f_id in (") + quoted.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString ValidityRefusal(const QStringList& names) {
    return QStringLiteral("上报的资料中，会计从业资格证号码无效：") +
           names.join(QStringLiteral("、")) +
           QStringLiteral("（高师考试合格证有效期为空，请打开个人资料核对合格证号后保存）");
}

QString SubmissionFileName(const QString& firstLineText, qsizetype count) {
    QString name = firstLineText.left(firstLineText.indexOf(QLatin1Char('(')));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    if (count > 1)
        name += QStringLiteral("等%1人").arg(count);
    return name;
}

QString SubmissionFolder(const QString& chosenFolder) {
    QString folder = QDir::fromNativeSeparators(chosenFolder.trimmed());
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QStringLiteral("/数据上报");
}

void RemoveStalePartFiles(const QString& folder) {
    // The names PartialFile gives, and the engine's journal beside such a file.
    static const QRegularExpression partName(
        QStringLiteral("^.+\\.mdb\\.[0-9a-f]{32}\\.part(-journal)?$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (partName.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

bool CheckSubmissionFolder(const QString& chosenFolder) {
    if (!chosenFolder.trimmed().isEmpty())
        return true;
    reportFailure(QStringLiteral("没有选择数据上报路径。"));
    return false;
}

bool ExportSubmission(const QStringList& ids, const QString& firstLineText,
                      const QString& chosenFolder, Photographs photographs) {
    if (ids.isEmpty() || !CheckSubmissionFolder(chosenFolder))
        return false;
    const QString folder = SubmissionFolder(chosenFolder);
    const QString target = folder + QLatin1Char('/') +
                           SubmissionFileName(firstLineText, ids.size()) + QStringLiteral(".mdb");

    if (QFileInfo::exists(target) && AskBox(QStringLiteral("导出文件已存在，是否覆盖！"), Caption,
                                            BoxFlags::YesNo) != BoxAnswer::Yes)
        return false;
    if (!EnsureFolder(folder, false)) {
        reportFailure(QStringLiteral("无法建立文件夹“%1”。").arg(folder));
        return false;
    }
    RemoveStalePartFiles(folder);
    const QString templateFile = ProgramFile(QStringLiteral("modedata/modedb.mdb"));
    PartialFile partial(target);
    if (QFile source(templateFile); !source.copy(partial.path())) {
        reportFailure(QStringLiteral("无法把“%1”复制到“%2”：%3")
                          .arg(templateFile, folder, source.errorString()));
        return false;
    }
    // An installed template may be read-only; its copy is written to.
    QFile::setPermissions(partial.path(), QFile::permissions(partial.path()) | QFile::WriteOwner |
                                              QFile::ReadOwner);

    // One step for the check, one per table; the user may cancel until the commit.
    OperationProgress progress(Caption, 1 + CopyLists().size());
    const QString stepText = QStringLiteral("正在导出%1人的资料……").arg(ids.size());
    try {
        TDbConnect database;
        OpenLocalDatabase(database);
        // On the office's server the export reads a local staging copy of the chosen
        // applicants' rows, made table by table as the copy goes on.
        std::optional<ExportStaging> staging;
        if (database.OnServer())
            staging.emplace(database, ids, progress);
        // The local database is the connection's main database and is only read: every
        // statement that writes names the attached file.
        TDbConnect& local = staging ? staging->connection() : database;
        const EngineProgress cancelInStatements(local, progress);
        progress.step(0, stepText);
        prepareForCopy(local, staging.has_value());
        local.BeginUnlessInContext();
        const QString condition = storeChosen(local, ids);
        if (staging)
            staging->copy(CopyLists().constFirst()); // the applicants' table, for the check
        local.CommitUnlessInContext();
        if (const QStringList names = lackingValidity(local, condition); !names.isEmpty()) {
            AskBox(ValidityRefusal(names), Caption, BoxFlags::Ok);
            return false;
        }
        attachFile(local, partial.path());
        local.BeginUnlessInContext();
        qint64 copied = 0;
        qint64 done = 1;
        for (CopyTable table : CopyLists()) {
            progress.step(done++, stepText);
            if (photographs == Photographs::Carried && table.name == PhotoTable)
                table.columns.append({PhotoColumn, CopyMode::Value});
            if (staging)
                staging->copy(table);
            copied += copyTable(local, table, condition);
        }
        if (copied > 0)
            markVersion(local);
        progress.step(done, stepText);
        local.CommitUnlessInContext();
        local.Execute(QStringLiteral("detach database file"));
        local.CloseConnection();
        partial.moveTo(target);
        return true;
    } catch (const OperationCancelled&) {
        reportCancel();
        return false;
    } catch (const DatabaseError& error) {
        // The engine ends a statement with an error when the user cancels in it.
        if (progress.wasCancelled())
            reportCancel();
        else
            reportFailure(error.message());
        return false;
    }
}

} // namespace SubmissionExport
