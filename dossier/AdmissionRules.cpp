/*
 * Checks an applicant's dossier values against the admission rules, and works out from the exam
 * pass certificate the months its result counts. MissingRequiredFields walks two field tables
 * around an education check and a works check, so gaps come out in check order.
 * ExamCertificateVerdict takes its months from the certificate's length and year digits.
 * ExamValidityOf and CarriedExamValidity wrap that verdict and turn score or certificate errors
 * into a message. ExceptionalAdmissionGap and RepresentativeWorkGap return an empty text when
 * their rule holds.
 */
#include "AdmissionRules.h"

#include "Helpers.h"

namespace AdmissionRules {

namespace {

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// A date counts as entered unless it is blank or one of the two all-zero forms, yyyymmdd or
// yyyy-mm-dd.
bool filledDate(const QString& stored) {
    const QString text = stored.trimmed();
    return !text.isEmpty() && text != QLatin1String("00000000") &&
           text != QLatin1String("0000-00-00");
}

bool hasEducation(const QList<EducationRow>& levels) {
    // Only the first five levels count. A level counts with both school and speciality, or with a
    // graduation date alone.
    for (qsizetype i = 0; i < qMin<qsizetype>(levels.size(), 5); ++i) {
        const EducationRow& row = levels[i];
        if ((filled(row.school) && filled(row.specialty)) || filled(row.graduated))
            return true;
    }
    return false;
}

bool hasWork(const QList<WorkRow>& works) {
    for (const WorkRow& row : works) {
        // A work counts only with title, publication and number all filled; date and authorship
        // are not looked at here.
        if (filled(row.title) && filled(row.publication) && filled(row.number))
            return true;
    }
    return false;
}

// The two-digit year that characters at..at+1 of a pass-certificate number stand for.
int certificateYear(const QString& certificate, qsizetype at) {
    // Both callers pass offsets inside the nine- or ten-character number, so two characters are
    // always read.
    const QString digits = certificate.mid(at, 2);
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ConversionError(
                QStringLiteral("高师考试合格证号“%1”的第%2、%3位应是考试年份的数字，"
                               "请核对合格证号！")
                    .arg(certificate)
                    .arg(at + 1)
                    .arg(at + 2));
    }
    // Two checked digits give 0 to 99; "08" gives 8.
    return digits.toInt();
}

QString yearMonth(int year, const char* month) {
    // The year is padded to two digits after "20": year 8 with "01" gives "200801".
    return QStringLiteral("20%1").arg(year, 2, 10, QLatin1Char('0')) + QLatin1String(month);
}

} // namespace

ExamVerdict ExamCertificateVerdict(const QString& certificate, double score) {
    const QString number = certificate.trimmed();
    ExamVerdict verdict;
    // Example: a nine-character number with "09" as its third and fourth characters and a score of
    // 72 agrees, and counts from 200901 to 201112.
    if (number.size() == 9) {
        verdict.agrees = score > 60;
        int year = certificateYear(number, 2);
        // Year 06 is taken as 07, so its months run from 200701 to 200912.
        if (year == 6)
            year = 7;
        verdict.start = yearMonth(year, "01");
        verdict.end = yearMonth(year + 2, "12");
    } else if (number.size() == 10) {
        // Ten-character numbers accept a score of exactly 50, while nine-character ones need more
        // than 60. The months cover one year, e.g. 201001 to 201012.
        verdict.agrees = score >= 50;
        const int year = certificateYear(number, 4);
        verdict.start = yearMonth(year, "01");
        verdict.end = yearMonth(year, "12");
    }
    // Any other length leaves agrees false and both months empty.
    return verdict;
}

double ExamScore(const QString& text) {
    try {
        // ParseAmount's own message is replaced by one that names the score text.
        return ParseAmount(text);
    } catch (const ConversionError&) {
        throw ConversionError(
            QStringLiteral("高师考试成绩“%1”不是有效的数字，请重新输入！").arg(text));
    }
}

StoredExamValidity ExamValidityOf(const QString& certificate, const QString& score) {
    try {
        // ExamScore runs as an argument before the verdict's body, so a bad score is reported even
        // when the certificate's year digits are bad too.
        const ExamVerdict verdict = ExamCertificateVerdict(certificate, ExamScore(score));
        if (!verdict.agrees)
            return {{}, {}, QStringLiteral("考试成绩与考试合格证号不相符")};
        return {verdict.start, verdict.end, {}};
    } catch (const ConversionError& error) {
        // Either conversion failure becomes the gap text with empty months instead of propagating.
        return {{}, {}, error.message()};
    }
}

QList<Gap> MissingRequiredFields(const DossierValues& v) {
    struct Field {
        const QString* text;
        const char* control;
        QString message;
        bool date = false;
    };
    // Each field points into v, and its control name is the dossier widget the gap concerns.
    const QList<Field> firstFields = {
        {&v.name, "edtname", QStringLiteral("姓名不能为空")},
        {&v.department, "cmbDept", QStringLiteral("委托部门不能为空")},
        {&v.card, "edtcard", QStringLiteral("身份证号不能为空")},
        {&v.employer, "edtworkdw", QStringLiteral("工作单位不能为空")},
        {&v.postalCode, "edtpostalcode", QStringLiteral("邮政编码不能为空")},
        {&v.area, "cmbarea", QStringLiteral("所属地区不能为空")},
        {&v.address, "edtaddress", QStringLiteral("通讯地址不能为空")},
        {&v.unitCategory, "cmbdwlb", QStringLiteral("单位类别不能为空")},
        {&v.telephone, "edttelephone", QStringLiteral("办公室联系电话不能为空")},
        {&v.mobile, "edthandset", QStringLiteral("手机号码不能为空")},
    };
    const QList<Field> laterFields = {
        {&v.titleCertificate, "edtzccode", QStringLiteral("现职称证书号不能为空")},
        // The three dates a new dossier starts without; the forms print them and the
        // years of service count from them, so none may be left to chance.
        {&v.workStart, "dtpworktime", QStringLiteral("参加工作时间不能为空"), true},
        {&v.post, "edtNowBus", QStringLiteral("现任党政职务不能为空")},
        {&v.postStart, "dtpbustime", QStringLiteral("现职务任职时间不能为空"), true},
        {&v.score, "edtresult", QStringLiteral("高师资格考试成绩不能为空")},
        {&v.examCertificate, "edtKSHGZH", QStringLiteral("高师考试合格证号不能为空")},
        {&v.qualification, "edtkjhao", QStringLiteral("会计从业资格证号码不能为空")},
        {&v.accountingStart, "dtpkjtime", QStringLiteral("开始从事会计工作时间不能为空"), true},
    };

    QList<Gap> gaps;
    const auto check = [&gaps](const QList<Field>& fields) {
        for (const Field& field : fields) {
            // Date fields use the all-zero check and the others the blank check. Every empty field
            // adds its own gap, so all of them are collected.
            if (field.date ? !filledDate(*field.text) : !filled(*field.text))
                gaps.append({field.message, QString::fromLatin1(field.control)});
        }
    };
    // The dossier shows only the first gap, so the basic fields are checked first, then education,
    // then the later fields, then the works.
    check(firstFields);
    // At least one level of the first education grid with school and speciality, or with a
    // graduation date; the second degree does not count.
    if (!hasEducation(v.levels))
        gaps.append({QStringLiteral("学历最少要有一行不能为空"), QStringLiteral("dtlXL1")});
    check(laterFields);
    // A stored dossier has at least one complete work of any kind; a new one may get its
    // works after its basic data has been saved.
    if (v.stored && !hasWork(v.works))
        gaps.append(
            {QStringLiteral("代表作、文章、专著中最少要有一行不能为空"), QStringLiteral("dtlDBZ")});
    return gaps;
}

QString ExceptionalAdmissionGap(const QString& answer, const QString& conditions) {
    // Answers are compared by their exact text; any other answer passes.
    if (answer == QStringLiteral("是(学历破格)") && !filled(conditions))
        return QStringLiteral("学历破格，破格条件至少要一项！！！");
    // No comma means at most one condition code, so the rule fails; an empty text fails as well.
    if (answer == QStringLiteral("是(年限破格)") &&
        CountOccurrences(conditions, QStringLiteral(",")) < 1)
        return QStringLiteral("年限破格，破格条件至少要两项！！！");
    return QString();
}

QString RepresentativeWorkGap(const std::optional<WorkRow>& first) {
    if (!first)
        return QStringLiteral("代表作没有填，不能保存！");
    // Each empty field replaces the text chosen so far: the message names the last one.
    QString missing;
    // The checks run in field order and each one overwrites missing, so with both title and date
    // empty the message names the date.
    if (!filled(first->title))
        missing = QStringLiteral("代表作标题不能为空！");
    if (!filled(first->publication))
        missing = QStringLiteral("代表作发表刊物名称不能为空！");
    if (!filled(first->date))
        missing = QStringLiteral("代表作发表时间不能为空！");
    if (!filled(first->authorship))
        missing = QStringLiteral("代表作著作方式不能为空！");
    return missing;
}

ApplicantCarryForward::ExamValidity CarriedExamValidity(const QString& certificate,
                                                        const QString& score) {
    // Only the months are carried. A refused certificate gives empty months, and the gap message
    // is dropped.
    const StoredExamValidity validity = ExamValidityOf(certificate, score);
    return {validity.start, validity.end};
}

} // namespace AdmissionRules
