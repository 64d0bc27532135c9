#include "ApplicantCarryForward.h"

#include "AdoDbCustom.h"
#include "BusyCursor.h"
#include "Helpers.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"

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
             // The examination's validity months are worked out by the admission rules of
             // the year at the next save; until then the export refuses the applicant.
             clear("f_ksyxstarttime"),
             clear("f_ksyxendtime"),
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

QVariant singleValue(TDbConnect& connection, const QString& statement) {
    const TDataPacket packet = connection.Query(statement);
    return packet.rows.isEmpty() || packet.rows.first().isEmpty() ? QVariant()
                                                                  : packet.rows.first().first();
}

// The first row number a copied row of a table with numbering over the whole table gets:
// one more than the highest, and never one of the numbers 1 to 5 that the sheets reserve.
qint64 firstFreshIndex(TDbConnect& connection, const QString& table) {
    const QVariant highest =
        singleValue(connection, QStringLiteral("select max(f_index) from ") + table);
    return std::max<qint64>(highest.isNull() ? 1 : highest.toLongLong() + 1, 6);
}

// "insert into t(...) select ... from t where f_id='old'": the copy of one applicant's rows
// of one table, done by the engine itself, so binary columns keep every byte and every
// value keeps its storage type.
QString copyStatement(TDbConnect& connection, const CarriedTable& table, const QString& oldId,
                      const QString& newIdentifier, const QString& targetYear) {
    QStringList names;
    QStringList expressions;
    for (const CarriedColumn& column : table.columns) {
        names.append(column.name);
        switch (column.rule) {
        case ColumnRule::Copy:
            expressions.append(column.name);
            break;
        case ColumnRule::NewId:
            expressions.append(QuotedValue(newIdentifier));
            break;
        case ColumnRule::TargetYear:
            expressions.append(QuotedValue(targetYear));
            break;
        case ColumnRule::FreshIndex:
            // Numbered in the order of the old rows, from the first free number on.
            expressions.append(BareNumber(firstFreshIndex(connection, table.name)) +
                               QStringLiteral("+row_number() over (order by f_index,rowid)-1"));
            break;
        case ColumnRule::Clear:
            expressions.append(QStringLiteral("null"));
            break;
        }
    }
    return QStringLiteral("insert into %1(%2) select %3 from %1 where f_id=%4")
        .arg(table.name, names.join(QLatin1Char(',')), expressions.join(QLatin1Char(',')),
             QuotedValue(oldId));
}

} // namespace

const QList<CarriedTable>& CarryRules() {
    static const QList<CarriedTable> rules = buildRules();
    return rules;
}

Outcome CarryForward(const QStringList& applicantIds, const QString& targetYear) {
    Outcome outcome;
    TDbConnect connection;
    OpenLocalDatabase(connection);
    connection.BeginUnlessInContext();
    try {
        for (const QString& oldId : applicantIds) {
            const TDataPacket person = connection.Query(
                SelectSql(QStringLiteral("f_name,f_cardid"), QStringLiteral("t_grzl"),
                          QStringLiteral(" and f_id=") + QuotedValue(oldId)));
            if (person.rows.isEmpty())
                throw DatabaseError(QStringLiteral("该人员的个人资料不存在：") + oldId);
            const QString name = person.rows.first().value(0).toString();
            const QString card = person.rows.first().value(1).toString();
            const QVariant present = singleValue(
                connection, SelectSql(QStringLiteral("count(*)"), QStringLiteral("t_grzl"),
                                      QStringLiteral(" and f_year=") + QuotedValue(targetYear) +
                                          QStringLiteral(" and f_cardid=") + QuotedValue(card)));
            if (present.toLongLong() > 0) {
                outcome.alreadyPresent.append(name + QStringLiteral("(") + card +
                                              QStringLiteral(")"));
                continue;
            }
            const QString newIdentifier = NewRecordId();
            for (const CarriedTable& table : CarryRules())
                connection.Execute(
                    copyStatement(connection, table, oldId, newIdentifier, targetYear));
            outcome.copied.append({oldId, newIdentifier});
        }
        connection.CommitUnlessInContext();
    } catch (const DatabaseError&) {
        connection.RollbackUnlessInContext();
        throw;
    }
    return outcome;
}

int CarryForwardAsked(const QStringList& applicantIds) {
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
        const BusyCursor busy;
        outcome = CarryForward(applicantIds, year);
    } catch (const DatabaseError& error) {
        AskBox(QStringLiteral("转入下一年度失败，没有写入任何资料：") + error.message(), caption,
               BoxFlags::Ok);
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
