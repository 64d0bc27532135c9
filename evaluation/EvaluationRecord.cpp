// The evaluation record: the personal data and the highest education read from the dossier,
// and the applicant's extra record in t_grzlother read into the window and written back.

#include "Helpers.h"
#include "NumericEdit.h"
#include "OptionalDateBox.h"
#include "PhotoBox.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "frmps.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// Fills the form from an applicant's record sets and writes the applicant's row in t_grzlother
// back from the form. ShowPersonalData reads only the first row of the personal record set.
// ShowHighestEducation ranks education rows through EducationGrade and shows the best one.
// ShowExtraRecord and WriteExtraRecord walk the same widget-to-column tables (storedLines_,
// storedMemos_, opinionBlocks_), so a pair added to a table is both loaded and saved.
// WriteExtraRecord finds the row by CurrentId and appends a new row when none exists.
std::optional<int> EducationGrade(const QString& level) {
    // A level that also contains 双 scores one above its base grade: 本科 gives 5, and 本科 together
    // with 双 gives 6.
    const int twofold = level.contains(QStringLiteral("双")) ? 1 : 0;
    const std::pair<QStringList, int> grades[] = {
        {{QStringLiteral("中专")}, 1},
        {{QStringLiteral("专科"), QStringLiteral("大专")}, 3},
        {{QStringLiteral("本科")}, 5},
        {{QStringLiteral("硕士")}, 7},
        {{QStringLiteral("博士")}, 9}};
    // Entries are tried in table order and the first word found decides the grade, so a text
    // holding both 专科 and 本科 grades 3.
    for (const auto& [words, grade] : grades) {
        for (const QString& word : words) {
            if (level.contains(word))
                return grade + twofold;
        }
    }
    // No known word was found; the caller skips such a row.
    return std::nullopt;
}

void Tfrm_ps::ShowPersonalData(TCustomRecordSet& applicant) {
    applicant.First();
    auto text = [&applicant](const char* column) {
        return applicant.FieldByName(QLatin1String(column)).AsString();
    };
    edtname->setText(text("f_name").trimmed());
    edtRy->setText(edtname->text());
    edtsex->setText(text("f_sex"));
    // Both dates pass through ShownDate before display.
    edtborntime->setText(ShownDate(text("f_borndate")));
    edtworktime->setText(ShownDate(text("f_worktime")));
    edtnowzc->setText(text("f_nowzc").trimmed());
    edtjszw->setText(text("f_nowbusiness").trimmed());
    edtXzzw->setPlainText(QStringLiteral("于") + ShownDate(text("f_bustime")) +
                          QStringLiteral("任职") + text("f_nowbusiness").trimmed());
    edtworkdw->setText(text("f_workdw").trimmed());
}

void Tfrm_ps::ShowHighestEducation(TCustomRecordSet& education) {
    auto showRow = [this, &education] {
        auto text = [&education](const char* column) {
            return education.FieldByName(QLatin1String(column)).AsString();
        };
        const QString finished = text("f_edutime");
        // The text is taken as four digits of year followed by two of month: "200307" shows as
        // "2003年07月". A shorter text leaves those parts empty, because mid returns nothing past
        // the end.
        edtBYSJ->setText(finished.mid(0, 4) + QStringLiteral("年") + finished.mid(4, 2) +
                         QStringLiteral("月"));
        edtBYXX->setText(text("f_eduschool").trimmed());
        edtZY->setText(text("f_specialty").trimmed());
        edtXZ->setText(text("f_specialtysub").trimmed());
        edtXW->setText(text("f_edulevel").trimmed());
    };
    education.First();
    // The first row is shown before ranking, so the edits hold a row even when no level is
    // recognised.
    showRow();
    // The highest grade wins; among rows of equal grade the earliest stays.
    int best = 0;
    for (education.First(); !education.Eof(); education.Next()) {
        const QString level =
            education.FieldByName(QStringLiteral("f_edulevel")).AsString().trimmed();
        // A row whose f_index is "6" is ranked as if its level held 双.
        const bool second = education.FieldByName(QStringLiteral("f_index")).AsString().trimmed() ==
                            QStringLiteral("6");
        const std::optional<int> grade =
            EducationGrade(PickStr(second, QStringLiteral("双") + level, level));
        // best starts at 0 and every grade is at least 1, so the first graded row always replaces
        // the shown first row. The strict > keeps the earliest of equal grades: for 本科, 硕士, 硕士 the
        // first 硕士 is shown.
        if (grade && *grade > best) {
            best = *grade;
            showRow();
        }
    }
}

void Tfrm_ps::ShowExtraRecord(TCustomRecordSet& record) {
    record.First();
    auto text = [&record](const QString& column) { return record.FieldByName(column).AsString(); };

    const QByteArray photo = record.FieldByName(QStringLiteral("f_img")).AsBytes();
    // setJpegData returns an empty text on success; a problem is only reported, and the rest of
    // the record still loads.
    if (const QString problem = img_zp->setJpegData(photo); !problem.isEmpty())
        AskBox(QStringLiteral("保存的照片无法显示：%1").arg(problem), QStringLiteral("提示信息"),
               BoxFlags::Ok);

    for (const StoredLine& line : storedLines_)
        line.edit->setText(text(line.column));
    for (const StoredMemo& memo : storedMemos_)
        memo.memo->setPlainText(text(memo.column));
    edtbzgz->setText(text(QStringLiteral("f_bzgz")));

    for (const OpinionBlock& block : opinionBlocks_) {
        block.opinion->setPlainText(text(block.opinionColumn));
        // A block without a person edit skips that column.
        if (block.person)
            block.person->setText(text(block.personColumn));
        block.date->setStoredText(text(block.dateColumn));
    }
    zgqrdate->setStoredText(text(QStringLiteral("f_zgqrdate")));
    rsbmDate->setStoredText(text(QStringLiteral("f_bmdate")));

    // Defaults fill only blank values, and only after the stored values have been loaded.
    if (edtpwh->text().trimmed().isEmpty())
        edtpwh->setText(QStringLiteral("闽人复"));
    if (edtzi->text().trimmed().isEmpty())
        edtzi->setText(LoginYear);
}

bool Tfrm_ps::WriteExtraRecord(TDbConnect& connection, QStringList& leftOut) {
    double salary = 0;
    try {
        // The wage is parsed before the record is opened, so a non-numeric wage adds a message to
        // leftOut and nothing is written.
        salary = ParseAmount(edtbzgz->text());
    } catch (const ConversionError&) {
        leftOut << QStringLiteral("基本情况、照片和各意见栏：标准工资“%1”不是数字")
                       .arg(edtbzgz->text());
        return false;
    }
    TAdoRecordData record;
    record.OpenCommand(connection,
                       SelectSql(QStringLiteral(" * "), QStringLiteral("t_grzlother"),
                                 QStringLiteral(" and f_id=") + QuotedValue(CurrentId)));
    // A dossier stored by an older version, or a row removed by hand, has no row yet.
    if (record.IsEmpty()) {
        // Only a newly appended row gets f_id and f_year; an existing row keeps its own.
        record.Append();
        record.FieldByName(QStringLiteral("f_id")).SetAsString(CurrentId);
        record.FieldByName(QStringLiteral("f_year")).SetAsString(LoginYear);
    } else {
        record.First();
        record.Edit();
    }
    auto set = [&record](const QString& column, const QVariant& value) {
        record.FieldByName(column).SetValue(value);
    };
    for (const StoredLine& line : storedLines_)
        set(line.column, line.edit->text());
    set(QStringLiteral("f_bzgz"), salary);
    for (const StoredMemo& memo : storedMemos_)
        set(memo.column, memo.memo->toPlainText());
    set(QStringLiteral("f_img"), img_zp->jpegData());
    for (const OpinionBlock& block : opinionBlocks_) {
        set(block.opinionColumn, EscapeQuotes(block.opinion->toPlainText()));
        if (block.person)
            set(block.personColumn, block.person->text());
        set(block.dateColumn, block.date->storedText(QStringLiteral("00000000")));
    }
    set(QStringLiteral("f_zgqrdate"), zgqrdate->storedText());
    set(QStringLiteral("f_bmdate"), rsbmDate->storedText());
    // The row is posted to the record set first and then sent by ApplyBatch; true is returned once
    // both calls return.
    record.Post();
    record.ApplyBatch();
    return true;
}
