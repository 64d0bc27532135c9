#include "ApplicantCarryForward.h"

#include "AdoDbCustom.h"
#include "ApplicantRemoval.h"
#include "DatabaseError.h"
#include "EngineProgress.h"
#include "Helpers.h"
#include "OperationProgress.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace ApplicantCarryForward {

namespace {

CarriedColumn copy(const char* name) {
    return {QString::fromLatin1(name), ColumnRule::Copy};
}
CarriedColumn clear(const char* name) {
    return {QString::fromLatin1(name), ColumnRule::Clear};
}
CarriedColumn newId() {
    return {QStringLiteral("f_id"), ColumnRule::NewId};
}
CarriedColumn year(const char* name = "f_year") {
    return {QString::fromLatin1(name), ColumnRule::TargetYear};
}
CarriedColumn freshIndex() {
    return {QStringLiteral("f_index"), ColumnRule::FreshIndex};
}

// The sheets of the summary and evaluation tables number their rows over the whole table
// (a new row gets one more than the highest number of any applicant); their copies get new
// numbers of the same kind. Start and end dates, the work and its description, the place.
QList<CarriedColumn> datedSheet(std::initializer_list<const char*> values) {
    QList<CarriedColumn> columns{newId(), year(), freshIndex()};
    for (const char* value : values)
        columns.append(copy(value));
    return columns;
}

QList<CarriedTable> buildRules() {
    return {
        {QStringLiteral("t_grzl"),
         {
             newId(),
             year(),
             // The person, the employer, the education path, the titles and the examination
             // result describe the applicant and stay true from one year to the next.
             copy("f_name"),
             copy("f_sex"),
             copy("f_borndate"),
             copy("f_cardid"),
             copy("f_area"),
             copy("f_postalcode"),
             copy("f_telephone"),
             copy("f_dwlb"),
             copy("f_pg"),
             copy("f_address"),
             copy("f_bm"),
             copy("f_workdw"),
             copy("f_worktime"),
             copy("f_trade"),
             copy("f_nowzc"),
             copy("f_zcvalitime"),
             copy("f_zcengagetime"),
             copy("f_nowbusiness"),
             copy("f_bustime"),
             copy("f_result"),
             // The examination's validity months, worked out by the admission rules as the
             // dossier's save does, so the export takes the applicant without a save.
             {QStringLiteral("f_ksyxstarttime"), ColumnRule::ExamStart},
             {QStringLiteral("f_ksyxendtime"), ColumnRule::ExamEnd},
             copy("f_handset"),
             copy("f_zclettercode"),
             copy("F_oldzc"),
             copy("F_oldzcvalitime"),
             copy("F_oldzclettercode"),
             copy("F_kjztime"),
             copy("F_kjzhao"),
             copy("f_hgzHao"),
             copy("f_pgtj"),
             copy("f_dwjb"),
             copy("f_dwxz"),
             copy("f_kjzwxz"),
             // The summary's account of duties, rewards and penalties is the applicant's own
             // record of the past years.
             copy("f_officething"),
             copy("f_rewandpun"),
             copy("f_ispunished"),
             // The public notice belongs to one year's application.
             clear("f_gsstarttime"),
             clear("f_gsendtime"),
             clear("f_gsposition"),
             clear("f_gsdw"),
             clear("f_gstime"),
             // The recommendation is the recommending unit's opinion on one application.
             clear("f_commend"),
             // Kept as they came: the client never writes them.
             copy("f_yhh"),
             copy("F_other"),
         }},
        {QStringLiteral("t_cointrod"),
         {
             newId(),
             // The unit's figures are those of one year and must be given anew.
             clear("f_assettotal"),
             clear("f_onlyasset"),
             clear("f_gaintotal"),
             clear("f_taxtotal"),
             clear("f_busigath"),
             clear("f_casegath"),
             clear("f_personnum"),
             clear("f_bursarnum"),
             clear("f_bursarnum1"),
             clear("f_bursarnum2"),
             // The description of the unit and its nature rarely change.
             copy("f_cointrod"),
             copy("f_other"),
             copy("f_dwxz"),
             year("F_year"),
             // Staff counts of the year, like the others above.
             clear("F_bursarnum0"),
             clear("F_bursarnum3"),
         }},
        // Degrees: the row numbers are the levels of the education grids (1 to 5 and 6 for
        // the second degree), per applicant, and are kept.
        {QStringLiteral("t_edu"),
         {newId(), year(), copy("f_index"), copy("f_edulength"), copy("f_edulevel"),
          copy("f_specialty"), copy("f_specialtysub"), copy("f_eduschool"), copy("f_edutime"),
          copy("f_edulettercode"), copy("f_issecondedu"), copy("f_isecon"), copy("F_eduschoolsub"),
          copy("F_edutimesub"), copy("F_edulettercodesub")}},
        // Work history: the applicant's past.
        {QStringLiteral("t_bursar"),
         datedSheet({"f_bursar", "F_startdate", "f_enddate", "F_workdw", "F_workzw"})},
        // Awards won stay won.
        {QStringLiteral("t_award"), datedSheet({"f_xmm", "f_hjtime", "f_place"})},
        // Works with their full texts; the numbers count within each kind of work for the
        // applicant and are kept.
        {QStringLiteral("t_art"),
         {newId(), year(), copy("f_index"), copy("f_subcn"), copy("f_subject"),
          copy("f_publication"), copy("f_pubtime"), copy("f_place"), copy("f_art"), copy("f_bj"),
          copy("F_subcnsub")}},
        // The accounting case is the applicant's own work.
        {QStringLiteral("t_kjal"), {newId(), year(), copy("f_title"), copy("f_content")}},
        // Appraisal years and grades are history; the fixed rows 1 to 5 are kept.
        {QStringLiteral("t_checkyear"),
         {newId(), year(), copy("f_index"), copy("f_checkyear"), copy("f_checkdj")}},
        {QStringLiteral("t_grzlother"),
         {
             newId(),
             year(),
             // Personal data of the evaluation table and the photograph.
             copy("f_mz"),
             copy("f_cym"),
             copy("f_csd"),
             copy("f_bzgz"),
             copy("f_stzk"),
             copy("f_rzzg"),
             copy("f_xzzw"),
             copy("f_rd"),
             copy("f_rmzd"),
             copy("f_jz"),
             copy("f_wy"),
             copy("f_img"),
             // Defence and appraisal results, the recommending units' opinions, the panel's
             // and the organisation's opinions, the confirmation and the approval document:
             // each is given on one year's application.
             clear("f_dbyj"),
             clear("f_dbfzr"),
             clear("f_dbdate"),
             clear("f_khyj"),
             clear("f_khfzr"),
             clear("f_khdate"),
             clear("f_tjjcyj"),
             clear("f_tjjcfzr"),
             clear("f_tjjcdate"),
             clear("f_tjcbyj"),
             clear("f_tjcbfzr"),
             clear("f_tjcbdate"),
             clear("f_pszjyj"),
             clear("f_psrq"),
             clear("f_pszyj"),
             clear("f_pszdate"),
             clear("f_zgqrdate"),
             clear("f_bmdate"),
             clear("f_pw"),
             clear("f_zi"),
             clear("f_hao"),
             clear("f_psqz"),
             clear("f_pszr"),
             // 籍贯, 婚否 and 户籍, kept in the local database only.
             copy("f_jg"),
             copy("f_hf"),
             copy("f_hj"),
         }},
        // Examinations taken, papers written, achievements before and after the current post,
        // study and training: all the applicant's past.
        {QStringLiteral("t_ksdb"), datedSheet({"f_date", "f_kszl", "f_kskm", "f_kscj", "f_zzdw"})},
        {QStringLiteral("t_lwjl"), datedSheet({"f_date", "f_nrty", "f_jlqk", "f_place"})},
        {QStringLiteral("t_rzqyj"), datedSheet({"f_sdate", "f_edate", "f_gz", "f_gznr", "f_wcqk"})},
        {QStringLiteral("t_rzhyja"),
         datedSheet({"f_sdate", "f_edate", "f_gz", "f_gznr", "f_wcqk"})},
        {QStringLiteral("t_rzhyjb"),
         datedSheet({"f_sdate", "f_edate", "f_gz", "f_gznr", "f_wcqk"})},
        {QStringLiteral("t_study"), datedSheet({"f_sdate", "f_edate", "f_nr", "f_dd", "f_zmr"})},
    };
}

// The chosen applicants and, for those copied, their new identifiers and examination
// validity live in tables of the connection's temporary database, so each table is copied
// by one statement joining them.
const QString ChosenList = QStringLiteral("temp.ledgerev_carry_chosen");
const QString CarriedMap = QStringLiteral("temp.ledgerev_carried");

// An identifier column of the temporary tables, compared as the stored identifiers are:
// without regard to letter case.
QString identifierType(const TDbConnect& connection) {
    return connection.OnServer() ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
}

// Runs a prepared insert once per row of values.
void insertRows(TDbConnect& connection, const QString& statement, const QList<QVariantList>& rows) {
    QSqlQuery insert(connection.Database());
    if (!insert.prepare(TranslateStatement(statement, connection.Dialect())))
        connection.RaiseEngineError(insert.lastError());
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i));
        if (!insert.exec())
            connection.RaiseEngineError(insert.lastError());
    }
}

// A chosen applicant as stored, in the order of the choice.
struct Chosen {
    QString id;
    QString name;
    QString card;
    QString certificate;
    QString score;
    bool presentInTarget = false;
    bool cardStored = false; // a card number, be it empty, and not null
};

// The chosen applicants' basic data and whether the target year already holds their card
// number, read in one statement. Raises DatabaseError naming an identifier without a dossier.
QList<Chosen> readChosen(TDbConnect& connection, const QStringList& ids,
                         const QString& targetYear) {
    connection.Execute(QStringLiteral("create temp table ledgerev_carry_chosen "
                                      "(position integer primary key, f_id %1)")
                           .arg(identifierType(connection)));
    QList<QVariantList> rows;
    rows.reserve(ids.size());
    for (const QString& id : ids)
        rows.append({rows.size(), ValidText(id)});
    insertRows(connection,
               QStringLiteral("insert into %1(position,f_id) values(?,?)").arg(ChosenList), rows);
    const TDataPacket found = connection.Query(
        QStringLiteral("select c.f_id,g.f_id is not null,g.f_name,g.f_cardid,g.f_hgzHao,g.f_result,"
                       "exists(select 1 from t_grzl t where t.f_year=%1 "
                       "and t.f_cardid=coalesce(g.f_cardid,'')) "
                       "from %2 c left join t_grzl g on g.f_id=c.f_id order by c.position")
            .arg(QuotedValue(targetYear), ChosenList));
    QList<Chosen> chosen;
    chosen.reserve(found.rows.size());
    for (const QList<QVariant>& row : found.rows) {
        if (!row.at(1).toBool())
            throw DatabaseError(QStringLiteral("该人员的个人资料不存在：") + row.at(0).toString());
        chosen.append({row.at(0).toString(), row.at(2).toString(), row.at(3).toString(),
                       row.at(4).toString(), row.at(5).toString(), row.at(6).toBool(),
                       !row.at(3).isNull()});
    }
    return chosen;
}

// Card numbers compare as the database compares them: letters without regard to case.
QString cardKey(const QString& card) {
    QString key = card;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

// The first row number a copied row of a table with numbering over the whole table gets:
// one more than the highest, and never one of the numbers 1 to 5 that the sheets reserve.
// On the server the table's numbering stays with this transaction until it ends, so another
// workstation numbering a new row meanwhile reads the highest number after the copies.
qint64 firstFreshIndex(TDbConnect& connection, const QString& table) {
    return std::max<qint64>(NextIndex(connection, table), 6);
}

QString stepText(qsizetype applicants, const QString& targetYear) {
    return QStringLiteral("正在把%1人的资料转入%2年度……").arg(applicants).arg(targetYear);
}

} // namespace

const QList<CarriedTable>& CarryRules() {
    static const QList<CarriedTable> rules = buildRules();
    return rules;
}

namespace {

// The order of one applicant's copied rows: by number in a table that numbers them afresh,
// then as the file stored them (its rowid). The server keeps no order of storing (a row's
// position changes as rows are written), so there rows of one number go by their copied
// values, which numbers them the same wherever they lie; the order of rows that are not
// numbered afresh is of no consequence there.
QString applicantRowOrder(const CarriedTable& table, SqlDialect dialect) {
    const bool numbered = NumbersRowsAfresh(table);
    if (dialect == SqlDialect::Sqlite)
        return numbered ? QStringLiteral("src.f_index,src.rowid") : QStringLiteral("src.rowid");
    if (!numbered)
        return QString();
    QStringList order{QStringLiteral("src.f_index")};
    for (const CarriedColumn& column : table.columns) {
        if (column.rule == ColumnRule::Copy)
            order.append(QStringLiteral("src.") + column.name);
    }
    return order.join(QLatin1Char(','));
}

} // namespace

QString CopyStatement(const CarriedTable& table, const QString& targetYear, qint64 firstFreshIndex,
                      SqlDialect dialect) {
    QString order = QStringLiteral("carried.position");
    const QString rowOrder = applicantRowOrder(table, dialect);
    if (!rowOrder.isEmpty())
        order += QLatin1Char(',') + rowOrder;
    QStringList names;
    QStringList expressions;
    for (const CarriedColumn& column : table.columns) {
        names.append(column.name);
        switch (column.rule) {
        case ColumnRule::Copy:
            expressions.append(QStringLiteral("src.") + column.name);
            break;
        case ColumnRule::NewId:
            expressions.append(QStringLiteral("carried.new_id"));
            break;
        case ColumnRule::TargetYear:
            expressions.append(QuotedValue(targetYear));
            break;
        case ColumnRule::FreshIndex:
            expressions.append(BareNumber(firstFreshIndex) +
                               QStringLiteral("+row_number() over (order by %1)-1").arg(order));
            break;
        case ColumnRule::Clear:
            expressions.append(QStringLiteral("null"));
            break;
        case ColumnRule::ExamStart:
            expressions.append(QStringLiteral("carried.exam_start"));
            break;
        case ColumnRule::ExamEnd:
            expressions.append(QStringLiteral("carried.exam_end"));
            break;
        }
    }
    return QStringLiteral("insert into %1(%2) select %3 from %4 carried join %1 src "
                          "on src.f_id=carried.old_id order by %5")
        .arg(table.name, names.join(QLatin1Char(',')), expressions.join(QLatin1Char(',')),
             CarriedMap, order);
}

bool NumbersRowsAfresh(const CarriedTable& table) {
    return std::any_of(table.columns.cbegin(), table.columns.cend(),
                       [](const CarriedColumn& c) { return c.rule == ColumnRule::FreshIndex; });
}

Outcome CarryForward(const QStringList& applicantIds, const QString& targetYear,
                     const ExamValidityRule& examValidity) {
    // One step to read the chosen applicants, one per table.
    OperationProgress progress(CommandCaption, 1 + CarryRules().size());
    Outcome outcome;
    TDbConnect connection;
    OpenLocalDatabase(connection);
    const EngineProgress cancelInStatements(connection, progress);
    connection.BeginUnlessInContext();
    try {
        progress.step(0, stepText(applicantIds.size(), targetYear));
        // Of several chosen applicants with one card number only the first is copied: the
        // others then find it in the target year (a null card number matches none).
        QSet<QString> cardsCarried;
        QList<QVariantList> carried;
        for (const Chosen& applicant : readChosen(connection, applicantIds, targetYear)) {
            const QString key = cardKey(applicant.card);
            if (applicant.presentInTarget || (applicant.cardStored && cardsCarried.contains(key))) {
                outcome.alreadyPresent.append(applicant.name + QStringLiteral("(") +
                                              applicant.card + QStringLiteral(")"));
                continue;
            }
            if (applicant.cardStored)
                cardsCarried.insert(key);
            const ExamValidity validity = examValidity(applicant.certificate, applicant.score);
            const auto orNull = [](const QString& text) {
                return text.isEmpty() ? QVariant() : QVariant(text);
            };
            const QString newIdentifier = NewRecordId();
            carried.append({qsizetype(carried.size()), applicant.id, newIdentifier,
                            orNull(validity.start), orNull(validity.end)});
            outcome.copied.append({applicant.id, newIdentifier});
        }
        connection.Execute(QStringLiteral("create temp table ledgerev_carried (position integer "
                                          "primary key, old_id %1 unique, new_id text, "
                                          "exam_start text, exam_end text)")
                               .arg(identifierType(connection)));
        insertRows(connection, QStringLiteral("insert into %1 values(?,?,?,?,?)").arg(CarriedMap),
                   carried);
        const QString text = stepText(carried.size(), targetYear);
        qint64 done = 1;
        for (const CarriedTable& table : CarryRules()) {
            progress.step(done++, text);
            if (!carried.isEmpty())
                connection.Execute(CopyStatement(
                    table, targetYear,
                    NumbersRowsAfresh(table) ? firstFreshIndex(connection, table.name) : 0,
                    connection.Dialect()));
        }
        progress.step(done, text);
        connection.CommitUnlessInContext();
    } catch (const DatabaseError&) {
        connection.RollbackUnlessInContext();
        // The engine ends a statement with an error when the user cancels in it.
        if (progress.wasCancelled())
            throw OperationCancelled();
        throw;
    } catch (...) {
        connection.RollbackUnlessInContext();
        throw;
    }
    return outcome;
}

int CarryForwardAsked(const QStringList& applicantIds, const ExamValidityRule& examValidity) {
    const QString caption = QStringLiteral("提示信息");
    if (applicantIds.isEmpty()) {
        AskBox(QStringLiteral("请先选择要转入下一年度的人员!"), caption, BoxFlags::Ok);
        return 0;
    }
    Prompter* prompter = CurrentPrompter();
    const std::optional<int> chosen =
        prompter ? prompter->number(CommandCaption, QStringLiteral("转入的年度："),
                                    LoginYear.toInt() + 1, 1990, 2099)
                 : std::nullopt;
    if (!chosen)
        return 0;
    const QString year = QString::number(*chosen);
    Outcome outcome;
    try {
        outcome = CarryForward(applicantIds, year, examValidity);
    } catch (const DatabaseError& error) {
        AskBox(QStringLiteral("转入下一年度失败，没有写入任何资料：") + error.message(), caption,
               BoxFlags::Ok);
        return 0;
    } catch (const OperationCancelled&) {
        AskBox(QStringLiteral("已取消转入下一年度，没有写入任何资料。"), caption,
               BoxFlags::IconInformation);
        return 0;
    }
    QStringList lines;
    if (!outcome.copied.isEmpty())
        lines.append(QStringLiteral("已将%1人的资料转入%2年度，请以%2年度登录后查看并保存。")
                         .arg(outcome.copied.size())
                         .arg(year));
    if (!outcome.alreadyPresent.isEmpty())
        lines.append(QStringLiteral("以下人员在%1年度已有资料，未转入：\n").arg(year) +
                     outcome.alreadyPresent.join(QLatin1Char('\n')));
    AskBox(lines.join(QLatin1Char('\n')), caption, BoxFlags::IconInformation);
    return int(outcome.copied.size());
}

} // namespace ApplicantCarryForward
