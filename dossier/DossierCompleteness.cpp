#include "DossierCompleteness.h"

#include "AdmissionRules.h"
#include "AdoDbCustom.h"
#include "RecordSetCustom.h"
#include "Statements.h"

#include <QHash>
#include <QTextDocument>

namespace DossierCompleteness {

namespace {

// How a stored value counts as filled.
enum class Filled {
    Text,     // text with something besides blanks
    RichText, // stored rich text whose visible text is not blank
    Date,     // a yyyymmdd text that is not all zeros
    Amount,   // a number other than 0 (an empty box is stored as 0)
    Picture,  // picture data of at least one byte
};

struct Column {
    const char* name;
    Filled kind;
    const char* label; // names the column when a rule has several
};

// Which rows of the table must hold the columns.
enum class Rows {
    Single,     // the applicant's one row
    Any,        // at least one row
    EachOfFive, // each of the rows numbered 1 to 5
};

// One line of the table of what counts as filled. A rule without columns stands for the
// dossier's admission rules, which produce their own items.
struct PageRule {
    QString page;
    Place place;
    QString table;
    Rows rows = Rows::Single;
    QList<Column> columns;
    QString text;
};

constexpr int WorkHistorySheet = 1, DutiesSheet = 2, AppraisalSheet = 6;

const QList<PageRule>& pageRules() {
    using enum Filled;
    const auto evaluation = [](int page) { return Place{Window::Evaluation, page, {}}; };
    const auto summary = [](int page) { return Place{Window::Summary, page, {}}; };
    static const QList<PageRule> rules = {
        // The dossier's required fields, the exceptional-admission conditions and the
        // representative work, checked by the admission rules on the stored values.
        {QStringLiteral("个人资料"), {}, {}, Rows::Single, {}, {}},
        // The examination's validity is worked out from the pass certificate when the dossier
        // is saved; the export refuses an applicant without its end month.
        {QStringLiteral("个人资料"),
         {Window::Dossier, 0, QStringLiteral("edtKSHGZH")},
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_ksyxendtime", Text, ""}},
         QStringLiteral("高师考试合格证有效期为空，请核对合格证号后重新保存")},
        // The recommendation text, written in the editor.
        {QStringLiteral("推荐意见表"),
         {Window::Recommendation, 0, {}},
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_commend", RichText, ""}},
         QStringLiteral("推荐意见未填写")},
        // The accounting case: its title in the dossier, its text in the editor.
        {QStringLiteral("会计案例"),
         {Window::Dossier, 0, QStringLiteral("edt_Kjal")},
         QStringLiteral("t_kjal"),
         Rows::Single,
         {{"f_title", Text, ""}},
         QStringLiteral("会计案例标题未填写")},
        {QStringLiteral("会计案例"),
         {Window::AccountingCase, 0, {}},
         QStringLiteral("t_kjal"),
         Rows::Single,
         {{"f_content", RichText, ""}},
         QStringLiteral("会计案例内容未填写")},
        // The summary's work history: at least one row with its start and its unit.
        {QStringLiteral("个人情况表·会计工作经历"),
         summary(WorkHistorySheet),
         QStringLiteral("t_bursar"),
         Rows::Any,
         {{"f_startdate", Date, "开始时间"}, {"f_workdw", Text, "工作单位"}},
         QStringLiteral("没有一行完整的会计工作经历")},
        // The account of the duties performed.
        {QStringLiteral("个人情况表·履行职责情况"),
         summary(DutiesSheet),
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_officething", RichText, ""}},
         QStringLiteral("履行职责情况未填写")},
        // All five appraisal years, each with its year and grade.
        {QStringLiteral("个人情况表·近5年度考核情况"),
         summary(AppraisalSheet),
         QStringLiteral("t_checkyear"),
         Rows::EachOfFive,
         {{"f_checkyear", Text, "年度"}, {"f_checkdj", Text, "等级"}},
         QStringLiteral("五个年度的考核情况未填全")},
        // Page 0 of the evaluation table: the boxes every applicant can fill. A former name,
        // party memberships, side posts and languages may rightly stay empty.
        {QStringLiteral("个人评审表·基本情况"),
         evaluation(0),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_mz", Text, "民族"},
          {"f_csd", Text, "出生地"},
          {"f_bzgz", Amount, "标准工资"},
          {"f_stzk", Text, "身体状况"},
          {"f_xzzw", Text, "现任专业技术职务"},
          {"f_rzzg", Text, "任职资格取得时间"}},
         QStringLiteral("基本情况未填全")},
        // The photograph on page 0.
        {QStringLiteral("个人评审表·基本情况"),
         evaluation(0),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_img", Picture, ""}},
         QStringLiteral("没有照片")},
        // Pages 1 to 7: each sheet has at least one row with its main text.
        {QStringLiteral("个人评审表·学习培训经历"),
         evaluation(1),
         QStringLiteral("t_study"),
         Rows::Any,
         {{"f_nr", Text, ""}},
         QStringLiteral("没有学习培训经历")},
        {QStringLiteral("个人评审表·工作经历"),
         evaluation(2),
         QStringLiteral("t_bursar"),
         Rows::Any,
         {{"f_bursar", Text, ""}},
         QStringLiteral("工作经历中没有填写从事何专业技术工作")},
        {QStringLiteral("个人评审表·任现职前业绩"),
         evaluation(3),
         QStringLiteral("t_rzqyj"),
         Rows::Any,
         {{"f_gz", Text, ""}},
         QStringLiteral("没有任现职前的工作业绩")},
        {QStringLiteral("个人评审表·任现职后业绩（一）"),
         evaluation(4),
         QStringLiteral("t_rzhyja"),
         Rows::Any,
         {{"f_gz", Text, ""}},
         QStringLiteral("没有任现职后的工作业绩（一）")},
        {QStringLiteral("个人评审表·任现职后业绩（二）"),
         evaluation(5),
         QStringLiteral("t_rzhyjb"),
         Rows::Any,
         {{"f_gz", Text, ""}},
         QStringLiteral("没有任现职后的工作业绩（二）")},
        {QStringLiteral("个人评审表·著作论文"),
         evaluation(6),
         QStringLiteral("t_lwjl"),
         Rows::Any,
         {{"f_nrty", Text, ""}},
         QStringLiteral("没有著作、论文及重要技术报告")},
        {QStringLiteral("个人评审表·考试成绩"),
         evaluation(7),
         QStringLiteral("t_ksdb"),
         Rows::Any,
         {{"f_kszl", Text, ""}},
         QStringLiteral("没有考试成绩")},
        // The opinion blocks the applicant's side fills: opinion, person in charge and date.
        {QStringLiteral("个人评审表·答辩情况"),
         evaluation(7),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_dbyj", Text, "意见"}, {"f_dbfzr", Text, "负责人"}, {"f_dbdate", Date, "日期"}},
         QStringLiteral("答辩情况未填全")},
        {QStringLiteral("个人评审表·考核结果"),
         evaluation(8),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_khyj", Text, "意见"}, {"f_khfzr", Text, "负责人"}, {"f_khdate", Date, "日期"}},
         QStringLiteral("年度及任职期满考核结果未填全")},
        {QStringLiteral("个人评审表·单位推荐意见"),
         evaluation(9),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_tjjcyj", Text, "意见"}, {"f_tjjcfzr", Text, "负责人"}, {"f_tjjcdate", Date, "日期"}},
         QStringLiteral("基层单位意见未填全")},
        {QStringLiteral("个人评审表·单位推荐意见"),
         evaluation(9),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_tjcbyj", Text, "意见"}, {"f_tjcbfzr", Text, "负责人"}, {"f_tjcbdate", Date, "日期"}},
         QStringLiteral("呈报单位意见未填全")},
        // The introduction of the applicant's employer.
        {QStringLiteral("单位简介"),
         {Window::UnitIntro, 0, {}},
         QStringLiteral("t_cointrod"),
         Rows::Single,
         {{"f_cointrod", RichText, ""}},
         QStringLiteral("单位简介未填写")},
    };
    return rules;
}

// The rows of one table for one applicant, with case-insensitive column lookup.
class StoredRows {
public:
    StoredRows() = default;
    explicit StoredRows(TDataPacket packet) : packet_(std::move(packet)) {
        for (qsizetype i = 0; i < packet_.fieldNames.size(); ++i)
            columns_.insert(packet_.fieldNames[i].toLower(), i);
    }
    qsizetype size() const { return packet_.rows.size(); }
    QVariant value(qsizetype row, const QString& column) const {
        const qsizetype at = columns_.value(column.toLower(), -1);
        return at < 0 ? QVariant() : packet_.rows[row].value(at);
    }
    QString text(qsizetype row, const QString& column) const {
        const QVariant stored = value(row, column);
        return stored.typeId() == QMetaType::QByteArray ? QString::fromUtf8(stored.toByteArray())
                                                        : stored.toString();
    }

private:
    TDataPacket packet_;
    QHash<QString, qsizetype> columns_;
};

bool isFilled(const StoredRows& rows, qsizetype row, const Column& column) {
    const QString name = QString::fromLatin1(column.name);
    const QString text = rows.text(row, name).trimmed();
    switch (column.kind) {
    case Filled::Text:
        return !text.isEmpty();
    case Filled::RichText: {
        if (!Qt::mightBeRichText(text))
            return !text.isEmpty();
        QTextDocument document;
        document.setHtml(text);
        return !document.toPlainText().trimmed().isEmpty();
    }
    case Filled::Date:
        return !text.isEmpty() && text != QString(text.size(), QLatin1Char('0'));
    case Filled::Amount:
        return rows.value(row, name).toDouble() != 0;
    case Filled::Picture:
        return !rows.value(row, name).toByteArray().isEmpty();
    }
    return false;
}

// The labels of the rule's columns that the row lacks.
QStringList missingColumns(const StoredRows& rows, qsizetype row, const PageRule& rule) {
    QStringList labels;
    for (const Column& column : rule.columns) {
        if (!isFilled(rows, row, column))
            labels.append(QString::fromUtf8(column.label));
    }
    return labels;
}

bool rowComplete(const StoredRows& rows, qsizetype row, const PageRule& rule) {
    return missingColumns(rows, row, rule).isEmpty();
}

// The item a column rule adds, if any.
std::optional<Item> checkColumns(const StoredRows& rows, const PageRule& rule) {
    QStringList lacking;
    switch (rule.rows) {
    case Rows::Single:
        if (rows.size() == 0)
            return Item{rule.page, rule.text, rule.place};
        lacking = missingColumns(rows, 0, rule);
        if (lacking.isEmpty())
            return std::nullopt;
        break;
    case Rows::Any:
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (rowComplete(rows, row, rule))
                return std::nullopt;
        }
        return Item{rule.page, rule.text, rule.place};
    case Rows::EachOfFive: {
        QList<bool> done(5, false);
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const int index = rows.value(row, QStringLiteral("f_index")).toInt();
            if (index >= 1 && index <= 5 && rowComplete(rows, row, rule))
                done[index - 1] = true;
        }
        for (int k = 0; k < done.size(); ++k) {
            if (!done[k])
                lacking.append(QStringLiteral("第%1项").arg(k + 1));
        }
        if (lacking.isEmpty())
            return std::nullopt;
        break;
    }
    }
    QString text = rule.text;
    if ((rule.columns.size() > 1 || rule.rows == Rows::EachOfFive) && !lacking.isEmpty())
        text += QStringLiteral("（缺") + lacking.join(QStringLiteral("、")) + QStringLiteral("）");
    return Item{rule.page, text, rule.place};
}

// The exceptional-admission answer a stored f_pg stands for.
QString admissionAnswer(const QString& stored) {
    static const QStringList answers = {QStringLiteral("否"), QStringLiteral("是(学历破格)"),
                                        QStringLiteral("是(年限破格)")};
    bool ok = false;
    const int position = stored.trimmed().toInt(&ok);
    return ok && position >= 0 && position < answers.size() ? answers[position] : answers[0];
}

AdmissionRules::WorkRow workRow(const StoredRows& works, qsizetype row) {
    const auto text = [&](const char* column) {
        return works.text(row, QString::fromLatin1(column));
    };
    return {text("f_subject"), text("f_publication"), text("f_subcn"), text("f_pubtime"),
            text("f_place")};
}

// The admission rules run on the stored dossier, each failing rule one item.
QList<Item> checkAdmission(const StoredRows& dossier, const StoredRows& education,
                           const StoredRows& works, const PageRule& rule) {
    const auto text = [&](const char* column) {
        return dossier.text(0, QString::fromLatin1(column));
    };
    AdmissionRules::DossierValues values;
    values.name = text("f_name");
    values.department = text("f_bm");
    values.card = text("f_cardid");
    values.employer = text("f_workdw");
    values.postalCode = text("f_postalcode");
    values.area = text("f_area");
    values.address = text("f_address");
    values.unitCategory = text("f_dwlb");
    values.telephone = text("f_telephone");
    values.mobile = text("f_handset");
    values.levels.resize(5);
    for (qsizetype row = 0; row < education.size(); ++row) {
        const int index = education.value(row, QStringLiteral("f_index")).toInt();
        if (index >= 1 && index <= 5)
            values.levels[index - 1] = {education.text(row, QStringLiteral("f_eduschool")),
                                        education.text(row, QStringLiteral("f_specialty")),
                                        education.text(row, QStringLiteral("f_edutime"))};
    }
    values.titleCertificate = text("f_zclettercode");
    values.post = text("f_nowbusiness");
    values.score = text("f_result");
    values.examCertificate = text("f_hgzhao");
    values.qualification = text("f_kjzhao");
    std::optional<AdmissionRules::WorkRow> representative;
    for (qsizetype row = 0; row < works.size(); ++row) {
        values.works.append(workRow(works, row));
        if (!representative && works.text(row, QStringLiteral("f_bj")).trimmed() == u'1')
            representative = workRow(works, row);
    }
    values.stored = true;

    QList<Item> items;
    const auto add = [&](const QString& message, const char* control) {
        items.append({rule.page, message, {Window::Dossier, 0, QString::fromLatin1(control)}});
    };
    for (const AdmissionRules::Gap& gap : AdmissionRules::MissingRequiredFields(values))
        items.append({rule.page, gap.message, {Window::Dossier, 0, gap.control}});
    const QString admission =
        AdmissionRules::ExceptionalAdmissionGap(admissionAnswer(text("f_pg")), text("f_pgtj"));
    if (!admission.isEmpty())
        add(admission, "dpePGTJ");
    const QString representativeGap = AdmissionRules::RepresentativeWorkGap(representative);
    if (!representativeGap.isEmpty())
        add(representativeGap, "dtlDBZ");
    // A dossier stored without the examination's validity (one carried into a new year whose
    // certificate or score the rules refuse): the rule that refuses them.
    if (text("f_ksyxendtime").trimmed().isEmpty() && !values.examCertificate.trimmed().isEmpty()) {
        const QString examGap =
            AdmissionRules::ExamValidityOf(values.examCertificate, values.score).gap;
        if (!examGap.isEmpty())
            add(examGap, "edtKSHGZH");
    }
    return items;
}

StoredRows readRows(TDbConnect& local, const QString& table, const QString& condition) {
    return StoredRows(local.Query(SelectSql(QStringLiteral("*"), table, condition)));
}

ApplicantReport checkApplicant(TDbConnect& local, const QString& id, const QString& year) {
    const QString byId = QStringLiteral(" and f_id=") + QuotedValue(id);
    QHash<QString, StoredRows> tables;
    const auto rowsOf = [&](const QString& table) -> const StoredRows& {
        auto found = tables.find(table);
        if (found == tables.end()) {
            // The accounting case is kept per year, every other table per applicant; the
            // representative work is the first work of its kind.
            QString condition = byId;
            if (table == QLatin1String("t_kjal"))
                condition += QStringLiteral(" and f_year=") + QuotedValue(year);
            else if (table == QLatin1String("t_art"))
                condition += QStringLiteral(" order by f_bj,f_index");
            found = tables.insert(table, readRows(local, table, condition));
        }
        return found.value();
    };

    ApplicantReport report;
    report.id = id;
    const StoredRows& dossier = rowsOf(QStringLiteral("t_grzl"));
    if (dossier.size() == 0) {
        report.missing.append({QStringLiteral("个人资料"), QStringLiteral("没有个人资料"), {}});
        return report;
    }
    report.name = dossier.text(0, QStringLiteral("f_name")).trimmed();
    report.card = dossier.text(0, QStringLiteral("f_cardid")).trimmed();
    for (const PageRule& rule : pageRules()) {
        if (rule.columns.isEmpty()) {
            report.missing.append(checkAdmission(dossier, rowsOf(QStringLiteral("t_edu")),
                                                 rowsOf(QStringLiteral("t_art")), rule));
        } else if (const std::optional<Item> item = checkColumns(rowsOf(rule.table), rule)) {
            report.missing.append(*item);
        }
    }
    return report;
}

} // namespace

QList<ApplicantReport> CheckApplicants(TDbConnect& local, const QStringList& ids,
                                       const QString& year) {
    QList<ApplicantReport> reports;
    reports.reserve(ids.size());
    for (const QString& id : ids)
        reports.append(checkApplicant(local, id, year));
    return reports;
}

QList<ApplicantReport> CheckApplicants(const QStringList& ids, const QString& year) {
    TDbConnect local;
    OpenLocalDatabase(local);
    return CheckApplicants(local, ids, year);
}

} // namespace DossierCompleteness
