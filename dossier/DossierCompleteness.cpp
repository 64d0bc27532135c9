#include "DossierCompleteness.h"

#include "AdmissionRules.h"
#include "AdoDbCustom.h"
#include "ApplicantRows.h"
#include "EngineProgress.h"
#include "EvaluationForm.h"
#include "OperationProgress.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SummaryForm.h"
#include "UnitIntroForm.h"

#include <QHash>
#include <QMap>
#include <QTextDocument>

namespace DossierCompleteness {

namespace {

// How a stored value counts as filled.
enum class Filled {
    Text,     // text with something besides blanks
    RichText, // stored rich text whose visible text is not blank
    Date,     // a yyyymmdd text that is not all zeros
    Picture,  // picture data of at least one byte (only its length is read)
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
    Each,       // at least one row, and every row
    EachOfFive, // each of the rows numbered 1 to 5
};

// One line of the table of what counts as filled. A rule without columns stands for the
// dossier's admission rules, which produce their own items. The items read "没有<subject>"
// for what is absent and "<subject>未填" / "<subject>的<labels>未填" for boxes left empty.
struct PageRule {
    QString page;
    Place place;
    QString table;
    Rows rows = Rows::Single;
    QList<Column> columns;
    QString subject;
    bool absent = false; // a single row's lack reads "没有<subject>"
    QString hint = {};   // what to do, after the item's text
};

constexpr int WorkHistorySheet = 1, DutiesSheet = 2, AppraisalSheet = 6;

const QList<PageRule>& pageRules() {
    using enum Filled;
    const auto evaluation = [](int page) { return Place{Window::Evaluation, page, {}}; };
    const auto summary = [](int page) { return Place{Window::Summary, page, {}}; };
    static const QList<PageRule> rules = {
        // The admission rules: the dossier's required fields, the exceptional-admission
        // conditions and the representative work. A dossier that breaks them is not admitted.
        {QStringLiteral("个人资料"), {}, {}, Rows::Single, {}, {}},
        // The examination's validity is worked out from the pass certificate when the dossier
        // is saved; the export refuses an applicant without its end month.
        {QStringLiteral("个人资料"),
         {Window::Dossier, 0, QStringLiteral("edtKSHGZH")},
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_ksyxendtime", Text, ""}},
         QStringLiteral("高师考试合格证有效期"),
         true,
         QStringLiteral("，请核对合格证号后重新保存")},
        // The unit's recommendation is one of the documents the review reads; it is printed
        // from nowhere else.
        {QStringLiteral("推荐意见表"),
         {Window::Recommendation, 0, {}},
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_commend", RichText, ""}},
         QStringLiteral("推荐意见")},
        // The accounting case is handed in with the dossier: its title in the dossier, its
        // text in the editor, both for the login year.
        {QStringLiteral("会计案例"),
         {Window::Dossier, 0, QStringLiteral("edt_Kjal")},
         QStringLiteral("t_kjal"),
         Rows::Single,
         {{"f_title", Text, ""}},
         QStringLiteral("会计案例标题")},
        {QStringLiteral("会计案例"),
         {Window::AccountingCase, 0, {}},
         QStringLiteral("t_kjal"),
         Rows::Single,
         {{"f_content", RichText, ""}},
         QStringLiteral("会计案例内容")},
        // The summary form prints every work-history row as "start 至end在unit,post;": a row
        // without its start or its unit prints a broken line. The end stays empty for the
        // current post, and the post may rightly be empty.
        {QStringLiteral("个人情况表·会计工作经历"),
         summary(WorkHistorySheet),
         QStringLiteral("t_bursar"),
         Rows::Each,
         {{"f_startdate", Date, "开始时间"}, {"f_workdw", Text, "工作单位"}},
         QStringLiteral("会计工作经历")},
        // The account of the duties fills its own part of the summary form.
        {QStringLiteral("个人情况表·履行职责情况"),
         summary(DutiesSheet),
         QStringLiteral("t_grzl"),
         Rows::Single,
         {{"f_officething", RichText, ""}},
         QStringLiteral("履行职责情况")},
        // The summary form prints the five appraisal years, each with its grade; the scheme
        // asks for the appraisals of the last five years.
        {QStringLiteral("个人情况表·近5年度考核情况"),
         summary(AppraisalSheet),
         QStringLiteral("t_checkyear"),
         Rows::EachOfFive,
         {{"f_checkyear", Text, "年度"}, {"f_checkdj", Text, "等级"}},
         QStringLiteral("近5年度考核情况")},
        // Page 0 of the evaluation table: the boxes every applicant can fill and the form
        // prints. The standard salary, a former name, party memberships, side posts and
        // languages may rightly stay empty.
        {QStringLiteral("个人评审表·基本情况"),
         evaluation(0),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_mz", Text, "民族"},
          {"f_csd", Text, "出生地"},
          {"f_stzk", Text, "身体状况"},
          {"f_xzzw", Text, "现任专业技术职务"},
          {"f_rzzg", Text, "任职资格取得时间"}},
         QStringLiteral("基本情况")},
        // The printed form has a frame for the photograph, and the submission file does not
        // carry it: the paper is the only place it reaches.
        {QStringLiteral("个人评审表·基本情况"),
         evaluation(0),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_img", Picture, ""}},
         QStringLiteral("照片"),
         true},
        // Pages 1, 2, 3, 4, 6 and 7: the form's tables of study, work history, the work
        // before and after taking up the post, papers and examinations each need a row.
        // The continuation sheet of the work after taking up the post (page 5) is for those
        // whom page 4 does not hold: it may stay empty.
        {QStringLiteral("个人评审表·学习培训经历"),
         evaluation(1),
         QStringLiteral("t_study"),
         Rows::Any,
         {{"f_nr", Text, ""}},
         QStringLiteral("学习培训经历")},
        {QStringLiteral("个人评审表·工作经历"),
         evaluation(2),
         QStringLiteral("t_bursar"),
         Rows::Any,
         {},
         QStringLiteral("工作经历")},
        {QStringLiteral("个人评审表·任现职前业绩"),
         evaluation(3),
         QStringLiteral("t_rzqyj"),
         Rows::Any,
         {{"f_gz", Text, ""}},
         QStringLiteral("任现职前的工作业绩")},
        {QStringLiteral("个人评审表·任现职后业绩（一）"),
         evaluation(4),
         QStringLiteral("t_rzhyja"),
         Rows::Any,
         {{"f_gz", Text, ""}},
         QStringLiteral("任现职后的工作业绩")},
        {QStringLiteral("个人评审表·著作论文"),
         evaluation(6),
         QStringLiteral("t_lwjl"),
         Rows::Any,
         {{"f_nrty", Text, ""}},
         QStringLiteral("著作、论文及重要技术报告")},
        {QStringLiteral("个人评审表·考试成绩"),
         evaluation(7),
         QStringLiteral("t_ksdb"),
         Rows::Any,
         {{"f_kszl", Text, ""}},
         QStringLiteral("考试成绩")},
        // The opinions the applicant's side gives before handing in: the annual and term-end
        // assessment, and the grass-roots and the submitting unit's recommendation. The form
        // prints each opinion and its date; the person in charge signs the paper by hand, so
        // the person box is no item. The defense is held by the evaluating side later.
        {QStringLiteral("个人评审表·考核结果"),
         evaluation(8),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_khyj", Text, "意见"}, {"f_khdate", Date, "日期"}},
         QStringLiteral("年度及任职期满考核结果")},
        {QStringLiteral("个人评审表·单位推荐意见"),
         evaluation(9),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_tjjcyj", Text, "意见"}, {"f_tjjcdate", Date, "日期"}},
         QStringLiteral("基层单位意见")},
        {QStringLiteral("个人评审表·单位推荐意见"),
         evaluation(9),
         QStringLiteral("t_grzlother"),
         Rows::Single,
         {{"f_tjcbyj", Text, "意见"}, {"f_tjcbdate", Date, "日期"}},
         QStringLiteral("呈报单位意见")},
        // The introduction of the applicant's employer is a form of its own.
        {QStringLiteral("单位简介"),
         {Window::UnitIntro, 0, {}},
         QStringLiteral("t_cointrod"),
         Rows::Single,
         {{"f_cointrod", RichText, ""}},
         QStringLiteral("单位简介")},
    };
    return rules;
}

// The dossier columns, education and works the admission rules look at.
const QStringList& admissionColumns() {
    static const QStringList columns = {
        QStringLiteral("f_name"),         QStringLiteral("f_bm"),
        QStringLiteral("f_cardid"),       QStringLiteral("f_workdw"),
        QStringLiteral("f_postalcode"),   QStringLiteral("f_area"),
        QStringLiteral("f_address"),      QStringLiteral("f_dwlb"),
        QStringLiteral("f_telephone"),    QStringLiteral("f_handset"),
        QStringLiteral("f_zclettercode"), QStringLiteral("f_nowbusiness"),
        QStringLiteral("f_result"),       QStringLiteral("f_hgzhao"),
        QStringLiteral("f_kjzhao"),       QStringLiteral("f_pg"),
        QStringLiteral("f_pgtj"),         QStringLiteral("f_worktime"),
        QStringLiteral("f_bustime"),      QStringLiteral("f_kjztime")};
    return columns;
}

// Whether stored rich text (or plain text) shows anything but blanks: the characters
// outside the markup of its body, with the non-breaking blank counted as blank. Cheaper than
// laying the document out, and the same answer for what the editor stores.
bool hasVisibleText(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return !text.trimmed().isEmpty();
    const auto skipTo = [&](qsizetype from, QLatin1String end) {
        const qsizetype at = text.indexOf(end, from, Qt::CaseInsensitive);
        return at < 0 ? text.size() : at + end.size();
    };
    qsizetype at = 0;
    if (const qsizetype body = text.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
        body >= 0)
        at = skipTo(body, QLatin1String(">"));
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == u'<') {
            const QStringView rest = QStringView(text).mid(at);
            if (rest.startsWith(u"<!--"))
                at = skipTo(at, QLatin1String("-->"));
            else if (rest.startsWith(u"<style", Qt::CaseInsensitive))
                at = skipTo(at, QLatin1String("</style>"));
            else if (rest.startsWith(u"<head", Qt::CaseInsensitive))
                at = skipTo(at, QLatin1String("</head>"));
            else
                at = skipTo(at, QLatin1String(">"));
        } else if (c == u'&') {
            const qsizetype end = text.indexOf(u';', at);
            const QStringView entity =
                end < 0 ? QStringView() : QStringView(text).mid(at, end - at + 1);
            if (entity != u"&nbsp;" && entity != u"&#160;" &&
                entity.compare(u"&#xa0;", Qt::CaseInsensitive) != 0)
                return true;
            at = end + 1;
        } else if (c.isSpace() || c == QChar(0xa0)) {
            ++at;
        } else {
            return true;
        }
    }
    return false;
}

// The rows of one table for every applicant checked, read at once; the first column is the
// applicant's identifier, and each applicant's rows keep the order of the read.
class TableRows {
public:
    TableRows() = default;
    explicit TableRows(TextRows read) : read_(std::move(read)) {
        for (qsizetype i = 0; i < read_.columns.size(); ++i)
            columns_.insert(read_.columns[i], i);
        for (qsizetype row = 0; row < read_.rows.size(); ++row)
            byId_[read_.rows[row].value(0).toUpper()].append(row);
    }
    const QList<qsizetype>& rowsOf(const QString& id) const {
        static const QList<qsizetype> none;
        const auto found = byId_.constFind(id.toUpper());
        return found == byId_.cend() ? none : found.value();
    }
    QString text(qsizetype row, const QString& column) const {
        const qsizetype at = columns_.value(column, -1);
        return at < 0 ? QString() : read_.rows[row].value(at);
    }
    qsizetype columnAt(const QString& column) const { return columns_.value(column, -1); }
    // The applicant's rows as the texts of the columns at the given positions.
    QList<QStringList> texts(const QString& id, const QList<qsizetype>& columns) const {
        QList<QStringList> rows;
        for (qsizetype row : rowsOf(id)) {
            QStringList texts;
            texts.reserve(columns.size());
            for (qsizetype at : columns)
                texts.append(read_.rows[row].value(at));
            rows.append(texts);
        }
        return rows;
    }

private:
    TextRows read_;
    QHash<QString, qsizetype> columns_;
    QHash<QString, QList<qsizetype>> byId_;
};

// The rows of one table for one applicant.
class StoredRows {
public:
    StoredRows(const TableRows& table, const QString& id)
        : table_(&table), rows_(&table.rowsOf(id)) {}
    qsizetype size() const { return rows_->size(); }
    QString text(qsizetype row, const char* column) const {
        return table_->text(rows_->at(row), QString::fromLatin1(column));
    }

private:
    const TableRows* table_;
    const QList<qsizetype>* rows_;
};

bool isFilled(const StoredRows& rows, qsizetype row, const Column& column) {
    switch (column.kind) {
    case Filled::Text:
        return !rows.text(row, column.name).trimmed().isEmpty();
    case Filled::RichText:
        return hasVisibleText(rows.text(row, column.name));
    case Filled::Date: {
        const QString text = rows.text(row, column.name).trimmed();
        return !text.isEmpty() && text != QString(text.size(), QLatin1Char('0'));
    }
    case Filled::Picture:
        return rows.text(row, column.name).toLongLong() > 0;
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

// The items a column rule adds.
QList<Item> checkColumns(const StoredRows& rows, const PageRule& rule) {
    const auto item = [&rule](const QString& text) {
        return QList<Item>{{rule.page, text + rule.hint, rule.place}};
    };
    const QString absent = QStringLiteral("没有") + rule.subject;
    const QString unfilled = rule.subject + QStringLiteral("未填");
    const auto unfilledColumns = [&](const QString& subject, const QStringList& labels) {
        return subject + QStringLiteral("的") + labels.join(u'、') + QStringLiteral("未填");
    };
    switch (rule.rows) {
    case Rows::Single: {
        const QStringList lacking = rows.size() == 0 ? QStringList(rule.columns.size(), QString())
                                                     : missingColumns(rows, 0, rule);
        if (lacking.isEmpty())
            return {};
        if (rule.absent)
            return item(absent);
        if (lacking.size() == rule.columns.size())
            return item(unfilled);
        return item(unfilledColumns(rule.subject, lacking));
    }
    case Rows::Any:
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (missingColumns(rows, row, rule).isEmpty())
                return {};
        }
        return item(absent);
    case Rows::Each: {
        if (rows.size() == 0)
            return item(absent);
        QList<Item> items;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const QStringList lacking = missingColumns(rows, row, rule);
            if (!lacking.isEmpty())
                items += item(
                    unfilledColumns(rule.subject + QStringLiteral("第%1行").arg(row + 1), lacking));
        }
        return items;
    }
    case Rows::EachOfFive: {
        QList<bool> done(5, false);
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const int index = rows.text(row, "f_index").toInt();
            if (index >= 1 && index <= 5 && missingColumns(rows, row, rule).isEmpty())
                done[index - 1] = true;
        }
        QStringList positions;
        for (int k = 0; k < done.size(); ++k) {
            if (!done[k])
                positions.append(QString::number(k + 1));
        }
        if (positions.isEmpty())
            return {};
        return item(rule.subject + QStringLiteral("第") + positions.join(u'、') +
                    QStringLiteral("项未填"));
    }
    }
    return {};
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
    return {works.text(row, "f_subject"), works.text(row, "f_publication"),
            works.text(row, "f_subcn"), works.text(row, "f_pubtime"), works.text(row, "f_place")};
}

// The admission rules run on the stored dossier, each failing rule one item.
QList<Item> checkAdmission(const StoredRows& dossier, const StoredRows& education,
                           const StoredRows& works, const PageRule& rule) {
    const auto text = [&](const char* column) { return dossier.text(0, column); };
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
        const int index = education.text(row, "f_index").toInt();
        if (index >= 1 && index <= 5)
            values.levels[index - 1] = {education.text(row, "f_eduschool"),
                                        education.text(row, "f_specialty"),
                                        education.text(row, "f_edutime")};
    }
    values.titleCertificate = text("f_zclettercode");
    values.post = text("f_nowbusiness");
    values.score = text("f_result");
    values.examCertificate = text("f_hgzhao");
    values.qualification = text("f_kjzhao");
    values.workStart = text("f_worktime");
    values.postStart = text("f_bustime");
    values.accountingStart = text("f_kjztime");
    std::optional<AdmissionRules::WorkRow> representative;
    for (qsizetype row = 0; row < works.size(); ++row) {
        values.works.append(workRow(works, row));
        if (!representative && works.text(row, "f_bj").trimmed() == u'1')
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

// What one table read selects: the columns the rules use, after the applicant's identifier.
struct TableRead {
    QStringList columns;
    QString condition; // besides the applicant
    QString order;     // after the applicant
};

// The reads of every table the rules look at, each table once.
QMap<QString, TableRead> tableReads(const QString& year) {
    QMap<QString, TableRead> reads;
    const auto use = [&reads](const QString& table, const QString& column) {
        QStringList& columns = reads[table].columns;
        if (!columns.contains(column))
            columns.append(column);
    };
    for (const PageRule& rule : pageRules()) {
        for (const Column& column : rule.columns) {
            const QString name = QString::fromLatin1(column.name);
            use(rule.table, column.kind == Filled::Picture
                                ? QStringLiteral("ifnull(length(%1),0) as %1").arg(name)
                                : name);
        }
        if (rule.rows != Rows::Single)
            use(rule.table, QStringLiteral("f_index"));
    }
    for (const QString& column : admissionColumns())
        use(QStringLiteral("t_grzl"), column);
    // What the forms are filled from, for what they will not print.
    for (const QList<StoredRead>* reads :
         {&EvaluationForm::StoredReads(), &SummaryForm::StoredReads(),
          &UnitIntroForm::StoredReads()}) {
        for (const StoredRead& read : *reads) {
            for (const QString& column : read.columns)
                use(read.table, column.toLower());
            if (!read.order.isEmpty())
                use(read.table, QStringLiteral("f_index"));
        }
    }
    for (const char* column : {"f_index", "f_eduschool", "f_specialty", "f_edutime"})
        use(QStringLiteral("t_edu"), QString::fromLatin1(column));
    for (const char* column :
         {"f_subject", "f_publication", "f_subcn", "f_pubtime", "f_place", "f_bj"})
        use(QStringLiteral("t_art"), QString::fromLatin1(column));
    for (auto read = reads.begin(); read != reads.end(); ++read) {
        // Numbered rows in their order; the representative work is the first of its kind.
        if (read.key() == QLatin1String("t_art"))
            read->order = QStringLiteral(",f_bj,f_index");
        else if (read->columns.contains(QLatin1String("f_index")))
            read->order = QStringLiteral(",f_index");
    }
    // The accounting case is kept per year, every other table per applicant.
    reads[QStringLiteral("t_kjal")].condition = QStringLiteral(" and f_year=") + QuotedValue(year);
    return reads;
}

// The select of one table for the applicants listed in the JSON array bound to its "?".
QString readStatement(const QString& table, const TableRead& read, SqlDialect dialect) {
    return QStringLiteral("select f_id,%1 from %2 where f_id in (%3)%4 order by f_id%5")
        .arg(read.columns.join(u','), table, ApplicantIdsBound(dialect), read.condition,
             read.order);
}

// Where each read of a form's stored values lies in the tables the report has read.
class FormRows {
public:
    FormRows(const QList<StoredRead>& reads, const QHash<QString, TableRows>& tables) {
        for (const StoredRead& read : reads) {
            const TableRows& table = *tables.constFind(read.table);
            QList<qsizetype> columns;
            for (const QString& column : read.columns)
                columns.append(table.columnAt(column.toLower()));
            reads_.append({&table, columns});
        }
    }
    ReadRows of(const QString& id) const {
        ReadRows rows;
        rows.reserve(reads_.size());
        for (const auto& [table, columns] : reads_)
            rows.append(table->texts(id, columns));
        return rows;
    }

private:
    QList<std::pair<const TableRows*, QList<qsizetype>>> reads_;
};

// The rows of the three forms' stored values.
struct FormValues {
    FormRows evaluation, summary, unitIntro;
};

// The page of the report an item of a form's window belongs to, by the window's page.
QString formPage(Window window, int page) {
    static const QStringList evaluationPages = {
        QStringLiteral("基本情况"),           QStringLiteral("学习培训经历"),
        QStringLiteral("工作经历"),           QStringLiteral("任现职前业绩"),
        QStringLiteral("任现职后业绩（一）"), QStringLiteral("任现职后业绩（二）"),
        QStringLiteral("著作论文"),           QStringLiteral("考试成绩"),
        QStringLiteral("考核结果"),           QStringLiteral("单位推荐意见")};
    static const QStringList summaryPages = {
        QStringLiteral("个人资料"), QStringLiteral("会计工作经历"), QStringLiteral("履行职责情况"),
        QStringLiteral("专业获奖"), QStringLiteral("主要论文"),     QStringLiteral("主要奖惩")};
    if (window == Window::Evaluation)
        return QStringLiteral("个人评审表·") + evaluationPages.value(page);
    if (window == Window::Summary)
        return QStringLiteral("个人情况表·") + summaryPages.value(page);
    return QStringLiteral("单位简介");
}

// What the forms will not print: rows they leave off, rows beyond their tables and texts
// longer than their cells, each on the page of the window where it is typed.
QList<Item> unprintedItems(const QString& id, const FormValues& forms) {
    QList<Item> items;
    const auto add = [&items](Window window, const QList<UnprintedItem>& unprinted) {
        for (const UnprintedItem& item : unprinted)
            items.append({formPage(window, item.page), item.text, {window, item.page, item.box}});
    };
    add(Window::Summary, SummaryForm::Unprinted(SummaryForm::ValuesFrom(forms.summary.of(id))));
    add(Window::Evaluation,
        EvaluationForm::Unprinted(EvaluationForm::ValuesFrom(forms.evaluation.of(id))));
    add(Window::UnitIntro,
        UnitIntroForm::Unprinted(UnitIntroForm::ValuesFrom(forms.unitIntro.of(id))));
    return items;
}

// Where an item of what will not print goes among the missing ones, which come in the order
// of the windows and their pages: after the last of its window on its page or before, else
// before the first of its window, else before the first of a later window.
qsizetype placeFor(const QList<Item>& missing, const Item& item) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const Place& place = missing[i].place;
        if (place.window == item.place.window && place.page <= item.place.page)
            at = i + 1;
    }
    if (at >= 0)
        return at;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        if (missing[i].place.window == item.place.window)
            return i;
    }
    for (qsizetype i = 0; i < missing.size(); ++i) {
        if (int(missing[i].place.window) > int(item.place.window))
            return i;
    }
    return missing.size();
}

ApplicantReport checkApplicant(const QString& id, const QHash<QString, TableRows>& tables,
                               const FormValues& forms) {
    // Every table a rule names has been read.
    const auto rowsOf = [&](const QString& table) {
        return StoredRows(*tables.constFind(table), id);
    };
    ApplicantReport report;
    report.id = id;
    const StoredRows dossier = rowsOf(QStringLiteral("t_grzl"));
    if (dossier.size() == 0) {
        report.missing.append({QStringLiteral("个人资料"), QStringLiteral("没有个人资料"), {}});
        return report;
    }
    report.name = dossier.text(0, "f_name").trimmed();
    report.card = dossier.text(0, "f_cardid").trimmed();
    for (const PageRule& rule : pageRules()) {
        if (rule.table.isEmpty())
            report.missing += checkAdmission(dossier, rowsOf(QStringLiteral("t_edu")),
                                             rowsOf(QStringLiteral("t_art")), rule);
        else
            report.missing += checkColumns(rowsOf(rule.table), rule);
    }
    for (const Item& item : unprintedItems(id, forms))
        report.missing.insert(placeFor(report.missing, item), item);
    return report;
}

// How often the progress hears of the applicants being checked.
constexpr qsizetype ApplicantsPerStep = 250;

} // namespace

QList<ApplicantReport> CheckApplicants(TDbConnect& local, const QStringList& ids,
                                       const QString& year) {
    const QMap<QString, TableRead> reads = tableReads(year);
    // One step per table read, one per group of applicants checked.
    const qsizetype groups = (ids.size() + ApplicantsPerStep - 1) / ApplicantsPerStep;
    OperationProgress progress(QStringLiteral("完整性检查"), reads.size() + groups);
    const QString reading = QStringLiteral("正在读取%1人的资料……").arg(ids.size());
    qint64 done = 0;
    try {
        const EngineProgress cancelInStatements(local, progress);
        progress.step(done, reading);
        // The identifiers go in as one bound list, so the statement's length does not grow
        // with the number of applicants.
        const QString chosen = ApplicantIdList(ids);
        QHash<QString, TableRows> tables;
        for (auto read = reads.cbegin(); read != reads.cend(); ++read) {
            tables.insert(read.key(),
                          TableRows(ReadTexts(
                              local, readStatement(read.key(), *read, local.Dialect()), chosen)));
            progress.step(++done, reading);
        }
        const FormValues forms{FormRows(EvaluationForm::StoredReads(), tables),
                               FormRows(SummaryForm::StoredReads(), tables),
                               FormRows(UnitIntroForm::StoredReads(), tables)};

        QList<ApplicantReport> reports;
        reports.reserve(ids.size());
        for (const QString& id : ids) {
            reports.append(checkApplicant(id, tables, forms));
            if (reports.size() % ApplicantsPerStep == 0 || reports.size() == ids.size())
                progress.step(
                    ++done,
                    QStringLiteral("已检查%1人，共%2人").arg(reports.size()).arg(ids.size()));
        }
        return reports;
    } catch (const DatabaseError&) {
        // The engine ends a statement with an error when the user cancels in it.
        if (progress.wasCancelled())
            throw OperationCancelled();
        throw;
    }
}

QList<ApplicantReport> CheckApplicants(const QStringList& ids, const QString& year) {
    TDbConnect local;
    OpenLocalDatabase(local);
    return CheckApplicants(local, ids, year);
}

QStringList TableStatements(const QString& year) {
    const QMap<QString, TableRead> reads = tableReads(year);
    QStringList statements;
    for (auto read = reads.cbegin(); read != reads.cend(); ++read)
        statements.append(readStatement(read.key(), *read, SqlDialect::Sqlite));
    return statements;
}

} // namespace DossierCompleteness
