// The admission rules the dossier is checked against before it is saved, and the two field
// handlers that apply some of them while the user types.

#include "frmgrzl.h"

#include "AdmissionRules.h"
#include "DateBox.h"
#include "DossierGrids.h"
#include "FlatGrid.h"
#include "Helpers.h"
#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PopupEdit.h"
#include "Prompter.h"
#include "SystemInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

using namespace DossierGrids;

namespace {

const QString Caption = QStringLiteral("提示信息");

void showOk(const QString& text) {
    AskBox(text, Caption, BoxFlags::Ok);
}

void showInformation(const QString& text) {
    AskBox(text, Caption, BoxFlags::IconInformation);
}

bool filled(const QString& text) {
    return !text.trimmed().isEmpty();
}

// Whether another row of the applicant list holds the card number, letter case ignored.
// The list is read from a copy of its rows, so its current row does not move. A stored
// applicant's own row (skipRow, 0-based) is not "another" row.
bool cardInList(const TCustomRecordSet& list, const QString& card, qsizetype skipRow) {
    const TDataPacket rows = list.GetData();
    qsizetype column = -1;
    for (qsizetype i = 0; i < rows.fieldNames.size(); ++i) {
        if (rows.fieldNames[i].compare(QLatin1String("f_cardid"), Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (column < 0)
        return false;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        if (i != skipRow &&
            rows.rows[i].value(column).toString().trimmed().compare(card, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The values of a works grid row as the admission rules see them.
AdmissionRules::WorkRow worksRowValues(const FlatGrid* grid, int row) {
    return {grid->cellText(row, Works::Title), grid->cellText(row, Works::Publication),
            grid->cellText(row, Works::Number), grid->cellText(row, Works::Date),
            grid->cellText(row, Works::Authorship)};
}

// Whether a grid row holds all the given cells, trimmed.
bool rowHolds(const FlatGrid* grid, int row, std::initializer_list<int> columns) {
    for (int column : columns) {
        if (!filled(grid->cellText(row, column)))
            return false;
    }
    return true;
}

} // namespace

bool Tfrm_grzl::ValidateDossier(int mode) {
    // After a rule's message the focus goes to the control the message names.
    const auto stopAt = [](QWidget* control) {
        control->setFocus();
        return false;
    };

    // Form of the ID-card number.
    const QString card = edtcard->text().trimmed();
    if (card.size() != 15 && card.size() < 18) {
        showOk(QStringLiteral("该身份证号码不符合规划，不能新增!"));
        return stopAt(edtcard);
    }

    // The check character, birth date and sex digit of an 18-character number.
    const QString finding = CardFinding(card);
    if (!finding.isEmpty()) {
        showOk(finding);
        return stopAt(edtcard);
    }
    // A save started while the focus is still in the card box has not left it yet: the
    // birth date the card gives is taken now, as leaving the box would.
    if (focusWidget() == edtcard && (card.size() == 15 || card.size() == 18)) {
        try {
            dateborn->setDate(BirthDateFromCard(card));
        } catch (const ConversionError& error) {
            showOk(error.message());
            return stopAt(edtcard);
        }
    }
    CheckCardSex(card);

    // Uniqueness within the year, then the required fields, which a stored dossier must
    // keep as a new one must have them.
    if (mode == 0) {
        const bool duplicate = cardInList(ApplicantList, card, -1);
        if (duplicate)
            showOk(QStringLiteral("该身份证号码") + card + QStringLiteral("已存在，不能新增!"));
        const bool complete = CheckRequiredFields();
        if (duplicate)
            return stopAt(edtcard);
        if (!complete)
            return false;
    } else {
        const std::optional<TField> field = ApplicantList.FindField(QStringLiteral("f_cardid"));
        const QString stored = field ? field->AsString() : QString();
        // The applicant's own row is no duplicate, so a card number retyped in another
        // letter case can be saved.
        const bool duplicate =
            stored.trimmed() != card && cardInList(ApplicantList, card, ApplicantList.RecNo() - 1);
        if (duplicate)
            showOk(QStringLiteral("该身份证号码") + card + QStringLiteral("已存在，不能修改!"));
        const bool complete = CheckRequiredFields();
        if (duplicate)
            return stopAt(edtcard);
        if (!complete)
            return false;
    }

    // Conditions of an exceptional admission.
    const QString admissionGap =
        AdmissionRules::ExceptionalAdmissionGap(cmbpg->currentText(), dpePGTJ->text());
    if (!admissionGap.isEmpty()) {
        showInformation(admissionGap);
        return stopAt(dpePGTJ);
    }

    // Years since the qualifying title: five, or two with a doctorate. The former title
    // of a change of series counts when it is given with its certificate number; a current
    // title granted in 2004 is always admitted.
    const int doctorate = 4;
    const bool doctor =
        dtlXL1->rowCount() > doctorate &&
        rowHolds(dtlXL1, doctorate, {Level::School, Level::Specialty, Level::Graduated});
    const int required = doctor ? 2 : 5;
    const bool formerTitle = filled(cmbOldZC->currentText()) && filled(edtoldzccode->text());
    const int titleYear = formerTitle ? dtpoldzctime->date().year() : dtpzctime->date().year();
    const int years = LoginYear.toInt() - titleYear;
    if (years < required && dtpzctime->date().year() != 2004) {
        const int answer =
            AskBox(QStringLiteral("你的有效参评时间只有") + QString::number(years) +
                       QStringLiteral("年，你不能参加高级会计师资格评审，数据是否保存！"),
                   QString(), BoxFlags::YesNo);
        if (answer != BoxAnswer::Yes)
            return stopAt(formerTitle ? dtpoldzctime : dtpzctime);
    }

    // The examination score agrees with the pass certificate.
    double score = 0;
    try {
        score = AdmissionRules::ExamScore(edtresult->text());
    } catch (const ConversionError& error) {
        showOk(error.message());
        return stopAt(edtresult);
    }
    try {
        if (!CheckExamCertificate(edtKSHGZH->text(), score)) {
            showOk(QStringLiteral("考试成绩与考试合格证号不相符"));
            return stopAt(edtKSHGZH);
        }
    } catch (const ConversionError& error) {
        showOk(error.message());
        return stopAt(edtKSHGZH);
    }

    // A stored dossier has a complete representative work.
    if (mode == 1) {
        const QString missing = AdmissionRules::RepresentativeWorkGap(
            dtlDBZ->rowCount() == 0 ? std::nullopt : std::optional(worksRowValues(dtlDBZ, 0)));
        if (!missing.isEmpty()) {
            showInformation(missing);
            return stopAt(dtlDBZ);
        }
    }
    return true;
}

bool Tfrm_grzl::CheckRequiredFields() {
    AdmissionRules::DossierValues values;
    values.name = edtname->text();
    values.department = cmbDept->currentText();
    values.card = edtcard->text();
    values.employer = edtworkdw->text();
    values.postalCode = edtpostalcode->text();
    values.area = cmbarea->currentText();
    values.address = edtaddress->text();
    values.unitCategory = cmbdwlb->currentText();
    values.telephone = edttelephone->text();
    values.mobile = edthandset->text();
    for (int row = 0; row < dtlXL1->rowCount(); ++row)
        values.levels.append({dtlXL1->cellText(row, Level::School),
                              dtlXL1->cellText(row, Level::Specialty),
                              dtlXL1->cellText(row, Level::Graduated)});
    values.titleCertificate = edtzccode->text();
    values.post = edtNowBus->text();
    values.score = edtresult->text();
    values.examCertificate = edtKSHGZH->text();
    values.qualification = edtkjhao->text();
    values.workStart = dtpworktime->storedText();
    values.postStart = dtpbustime->storedText();
    values.accountingStart = dtpkjtime->storedText();
    for (const FlatGrid* grid : {dtlDBZ, dtlWZ, dtlZZ}) {
        for (int row = 0; row < grid->rowCount(); ++row)
            values.works.append(worksRowValues(grid, row));
    }
    values.stored = !CurrentId.isEmpty();

    const QList<AdmissionRules::Gap> gaps = AdmissionRules::MissingRequiredFields(values);
    if (!gaps.isEmpty()) {
        showOk(gaps.first().message);
        if (auto* control = findChild<QWidget*>(gaps.first().control))
            control->setFocus();
        return false;
    }
    return true;
}

bool Tfrm_grzl::CheckExamCertificate(const QString& certificate, double score) {
    FieldValues[36].clear();
    FieldValues[37].clear();
    const AdmissionRules::ExamVerdict verdict =
        AdmissionRules::ExamCertificateVerdict(certificate, score);
    FieldValues[36] = verdict.start;
    FieldValues[37] = verdict.end;
    return verdict.agrees;
}

QDate Tfrm_grzl::BirthDateFromCard(const QString& card) {
    const QString number = card.trimmed();
    QString compact;
    if (number.size() == 15)
        compact = QStringLiteral("19") + number.mid(6, 6);
    else if (number.size() == 18)
        compact = number.mid(6, 8);
    else
        return QDate::currentDate();
    const QString dashed = DashedDate(compact);
    const QDate date = QDate::fromString(dashed, ShortDateFormat());
    if (!date.isValid())
        throw ConversionError(
            QStringLiteral("身份证号码中的出生日期“%1”不是有效的日期！").arg(dashed));
    return date;
}

QString Tfrm_grzl::CardFinding(const QString& card) {
    const QString number = card.trimmed();
    if (number.size() != 18)
        return {};
    const QString example =
        QStringLiteral("有效的18位身份证号码由17位数字和1位校验码（数字或X）组成，"
                       "第7至14位是出生日期，例如 11010519491231002X。");
    static const QRegularExpression form(QStringLiteral("^[0-9]{17}[0-9Xx]$"));
    if (!form.match(number).hasMatch())
        return QStringLiteral("身份证号码%1的写法不对。").arg(number) + example;

    const QString born = number.mid(6, 8);
    const QDate date = QDate::fromString(born, QStringLiteral("yyyyMMdd"));
    const QString shown =
        born.left(4) + QLatin1Char('-') + born.mid(4, 2) + QLatin1Char('-') + born.right(2);
    if (!date.isValid())
        return QStringLiteral("身份证号码%1中的出生日期“%2”不是有效的日期。").arg(number, shown) +
               example;
    if (date > QDate::currentDate())
        return QStringLiteral("身份证号码%1中的出生日期“%2”晚于今天。").arg(number, shown) +
               example;

    // ISO 7064 MOD 11-2 over the first 17 digits.
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += number.at(i).digitValue() * weights[i];
    const QChar expected = QLatin1Char(checks[sum % 11]);
    if (number.at(17).toUpper() != expected)
        return QStringLiteral("身份证号码%1的校验码不对（按前17位应为%2），请核对号码。")
                   .arg(number, expected) +
               example;
    return {};
}

void Tfrm_grzl::CheckCardSex(const QString& card) {
    const QString number = card.trimmed();
    if (number.size() != 18 || !number.at(16).isDigit())
        return;
    const QString bySex =
        number.at(16).digitValue() % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    const QString chosen = cmbsex->currentText();
    const QString asked = number.toUpper() + QLatin1Char('|') + chosen;
    if (chosen == bySex || asked == sexAskedFor_)
        return;
    sexAskedFor_ = asked;
    if (AskBox(QStringLiteral("身份证号码%1的第17位表明性别是“%2”，而性别选的是“%3”。"
                              "是否把性别改为“%2”？")
                   .arg(number, bySex, chosen),
               Caption, BoxFlags::YesNo) == BoxAnswer::Yes)
        cmbsex->setCurrentIndex(cmbsex->findText(bySex));
}

void Tfrm_grzl::edtcardExit() {
    const QString finding = CardFinding(edtcard->text());
    if (!finding.isEmpty()) {
        showOk(finding);
        return;
    }
    try {
        dateborn->setDate(BirthDateFromCard(edtcard->text()));
    } catch (const ConversionError& error) {
        showOk(error.message());
        return;
    }
    CheckCardSex(edtcard->text());
}

void Tfrm_grzl::edtKSHGZHExit() {
    try {
        if (!CheckExamCertificate(edtKSHGZH->text(), AdmissionRules::ExamScore(edtresult->text())))
            showOk(QStringLiteral("考试成绩与考试合格证号不相符"));
    } catch (const ConversionError& error) {
        showOk(error.message());
    }
}
