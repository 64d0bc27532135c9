/*
 * Edits one applicant's unit introduction: ten figures, two texts and a unit nature, held in one
 * t_cointrod row keyed by applicant id. Construction builds the widgets, loads the applicant's
 * personal fields and stored row, and shows a colleague's row when none exists. Saving checks the
 * figures and builds an insert or update. It may write the same values for same-unit colleagues
 * under their own unit nature, and runs every statement in one write that claims the save version.
 * Modified flags on the editable boxes drive the close prompt, and the Word and PDF buttons fill a
 * template from the boxes.
 */
#include "frmcointrod.h"

#include "BusyCursor.h"
#include "EnterNavigator.h"
#include "Helpers.h"
#include "NumericEdit.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "ToolBarRow.h"
#include "UiFont.h"
#include "UnitColleagues.h"
#include "UnitIntroForm.h"
#include "UnprintedPlace.h"
#include "WordDocument.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

const QString Caption = QStringLiteral("提示信息");
const QString Table = QStringLiteral("t_cointrod");
// The base hint. Prefilling from a colleague appends to it, and a successful save puts it back.
const QString Hint = QStringLiteral("提示：填写现在就职单位的当年度情况");
// Every one-line box takes at most this many characters.
constexpr int BoxLength = 26;

// The ten figures of the row, in the order of their columns: the six amounts, then the
// four counts. Only the amount labels differ between the company and the institution kind.
struct FigureShape {
    const char* edit;
    const char* label; // object name of an amount's label; null for a count
    // Column of t_cointrod that stores the figure. Its position in Figures is also its position in
    // the saved value list.
    const char* column;
    QString companyLabel;
    // Empty for the four counts, whose labels keep the company text in both kinds.
    QString institutionLabel;
    int ordinal; // paragraph of the unit introduction document that shows it
};
// Counts per row follow from the index: entry i sits in grid row i/2. The four counts therefore
// fill rows 3 and 4 under the three amount rows.
const FigureShape Figures[] = {
    {"edtzcje", "lblZCZE", "f_assettotal", QStringLiteral("资产总额  ："),
     QStringLiteral("收入总额  ："), 16},
    {"edtjzc", "lblZC", "f_onlyasset", QStringLiteral("净 资 产  ："),
     QStringLiteral("支出总额  ："), 18},
    {"edtrrje", "lblLLZE", "f_gaintotal", QStringLiteral("利润总额  ："),
     QStringLiteral("财政拨款  ："), 22},
    {"edtsjje", "lblSJZE", "f_taxtotal", QStringLiteral("税金总额  ："),
     QStringLiteral("事业收入  ："), 24},
    {"edtyesl", "lblYYSR", "f_busigath", QStringLiteral("营业收入  ："),
     QStringLiteral("预算外收入："), 28},
    {"edtsysl", "lblSYSR", "f_casegath", QStringLiteral("事业收入  ："),
     QStringLiteral("经营收入  ："), 30},
    {"edtdwry", nullptr, "f_personnum", QStringLiteral("单位人员  ："), {}, 34},
    {"edtkjry", nullptr, "f_bursarnum", QStringLiteral("会计人员  ："), {}, 36},
    {"edtzjzc", nullptr, "f_bursarnum1", QStringLiteral("会计中级职称："), {}, 40},
    {"edtgjzc", nullptr, "f_bursarnum2", QStringLiteral("会计高级职称："), {}, 42},
};
// The first six entries must stay the amounts. isAmount, SetKind and figureName all rely on this
// split.
constexpr int AmountCount = 6;
constexpr int FigureCount = int(std::size(Figures));

// The columns after the figures, written as quoted texts.
const QStringList TextColumns = {QStringLiteral("f_cointrod"), QStringLiteral("f_other"),
                                 QStringLiteral("f_dwxz"), QStringLiteral("F_year")};

bool isAmount(int figure) {
    return figure < AmountCount;
}

// An amount as the window shows and stores it: two decimals, never "-0.00".
QString AmountText(double value) {
    // Any result reading "-0.00", as a small negative value can give, is replaced. A stored or
    // compared figure then never differs only by the sign of zero.
    const QString text = QString::number(ZeroIfTiny(value), 'f', 2);
    return text == QStringLiteral("-0.00") ? QStringLiteral("0.00") : text;
}

// The figure as it is stored, or nothing when the text is no amount (a count: no
// non-negative whole number). Empty text stays empty.
std::optional<QString> StoredFigure(int figure, const QString& text) {
    // Empty text is returned as an engaged empty value, so callers can tell "left blank" from "not
    // a number". SaveIntroduction stores a blank as 0.
    if (text.isEmpty())
        return text;
    bool ok = false;
    if (isAmount(figure)) {
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        // For example "3.5" is stored as "3.50".
        return AmountText(value);
    }
    const qlonglong count = text.toLongLong(&ok);
    // "-3" and "2.5" give nothing; "007" gives "7".
    if (!ok || count < 0)
        return std::nullopt;
    return QString::number(count);
}

// The text a figure box shows for a stored figure: counts of 0 are left empty.
QString shownFigure(int figure, const QString& stored) {
    // Formats a stored figure exactly as storedValues does, so a list built from these can be
    // compared with a stored row read back. For example a stored count "0" becomes empty here as
    // it does there.
    if (isAmount(figure))
        return AmountText(stored.toDouble());
    const qlonglong count = stored.toLongLong();
    return count == 0 ? QString() : QString::number(count);
}

QLabel* rightLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

Tfrm_cointrod::Tfrm_cointrod(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_cointrod"));
    setFont(SongFont(9));
    buildUi();
    // EnterNavigator is installed after buildUi, once every box and the tab order exist.
    EnterNavigator::install(this);

    // The busy cursor lasts until the constructor returns, covering the load and any colleague
    // lookup.
    const BusyCursor busy;
    // Loading needs the boxes built above, since it writes straight into them.
    LoadIntroduction();
    if (WindowMode == WindowModes::UnitIntro) {
        // In UnitIntro mode the kind comes from the handover; otherwise the company labels are
        // used.
        SetKind(UnitIntroHandover.CompanyKind);
        // The dossier's current unit nature wins over the stored one; saving stores it.
        edtdwxz->setText(UnitIntroHandover.UnitNature);
        // The handed-over nature alone does not trigger the close prompt, though the next save
        // stores it.
        markUnchanged();
    } else {
        SetKind(true);
    }
    // Only an applicant without a stored row gets a colleague's values.
    if (!RowExists)
        prefillFromColleague();
}

Tfrm_cointrod::~Tfrm_cointrod() = default;

// ---------------------------------------------------------------------------------------
// Layout

void Tfrm_cointrod::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);
    // The build functions assign the member pointers used later. buildFigures fills figures_,
    // which the tab order below reads.
    layout->addWidget(buildToolBar());
    layout->addWidget(buildApplicantRows());
    layout->addWidget(buildFigures());
    layout->addWidget(buildTexts(), 1);

    // Enter moves on in tab order, which takes the work unit to the first amount and the
    // last count to the introduction; in the two text boxes Enter starts a new line.
    QList<QWidget*> order = {edtname, edtzc, edtdwxz, edtworkdw};
    for (const Figure& figure : figures_)
        order.append(figure.edit);
    order << rdtoffice << rdtother;
    // Chains each widget to the next, so the order list is the full Enter and Tab sequence.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The boxes above the figures are read-only or handed over: typing starts at the figures.
    figures_.first().edit->setFocus();
    setFixedSize(760, 640);
}

QWidget* Tfrm_cointrod::buildToolBar() {
    auto* bar = new ToolBarRow(this, 52);
    bar->addButton(QStringLiteral("c_save"), QStringLiteral("保存"), QStringLiteral("保存(ctrl+s)"),
                   QStyle::SP_DialogSaveButton, this, &Tfrm_cointrod::c_saveClick);
    bar->addButton(QStringLiteral("tbutsaveas"), QStringLiteral("存Word"), QStringLiteral("存Word"),
                   QStyle::SP_FileDialogDetailedView, this, &Tfrm_cointrod::tbutsaveasClick);
    bar->addButton(QStringLiteral("tbutsavepdf"), QStringLiteral("存PDF"), QStringLiteral("存PDF"),
                   QStyle::SP_FileDialogDetailedView, this, &Tfrm_cointrod::tbutsavepdfClick);
    bar->addButton(QStringLiteral("c_tolexit"), QStringLiteral("退出"), QStringLiteral("返回"),
                   QStyle::SP_DialogCloseButton, this, &Tfrm_cointrod::c_tolexitClick);
    bar->row()->addStretch(1);

    // Ctrl+S, limited to this window, reaches the same save as the button through actsaveExecute.
    auto* actsave = Named(new QAction(QStringLiteral("保存"), this), "actsave");
    actsave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actsave->setShortcutContext(Qt::WindowShortcut);
    addAction(actsave);
    connect(actsave, &QAction::triggered, this, &Tfrm_cointrod::actsaveExecute);
    return bar;
}

QWidget* Tfrm_cointrod::buildApplicantRows() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    auto lineEdit = [box](const char* name, bool readOnly) {
        auto* edit = Named(new QLineEdit(box), name);
        // Every one-line box is capped at BoxLength, 26 characters.
        edit->setMaxLength(BoxLength);
        edit->setReadOnly(readOnly);
        return edit;
    };
    edtname = lineEdit("edtname", true);
    edtzc = lineEdit("edtzc", true);
    // Of the four boxes only the unit nature is editable; the others show the applicant's dossier.
    edtdwxz = lineEdit("edtdwxz", false);
    edtworkdw = lineEdit("edtworkdw", true);
    grid->addWidget(rightLabel(QStringLiteral("姓名："), box), 0, 0);
    grid->addWidget(edtname, 0, 1);
    grid->addWidget(rightLabel(QStringLiteral("现职务："), box), 0, 2);
    grid->addWidget(edtzc, 0, 3);
    grid->addWidget(rightLabel(QStringLiteral("单位性质："), box), 0, 4);
    grid->addWidget(edtdwxz, 0, 5);
    grid->addWidget(rightLabel(QStringLiteral("工作单位："), box), 1, 0);
    // The work unit spans columns 1 to 5 of the grid.
    grid->addWidget(edtworkdw, 1, 1, 1, 5);
    lblHint = Named(new QLabel(Hint, box), "lblHint");
    lblHint->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblHint->setWordWrap(true);
    grid->addWidget(lblHint, 2, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* Tfrm_cointrod::buildFigures() {
    auto* panel = Named(new QGroupBox(QStringLiteral("单位情况"), this), "pnlFigures");
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    for (int i = 0; i < FigureCount; ++i) {
        const FigureShape& shape = Figures[i];
        auto* edit =
            isAmount(i) ? new NumericEdit(2, true, panel) : new NumericEdit(0, false, panel);
        edit->setObjectName(QLatin1String(shape.edit));
        edit->setMaxLength(BoxLength);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* label = rightLabel(shape.companyLabel, panel);
        if (shape.label)
            label->setObjectName(QLatin1String(shape.label));
        auto* unit =
            new QLabel(isAmount(i) ? QStringLiteral("(万元)") : QStringLiteral("(人)"), panel);
        // Two figures a row: the amounts in three rows, the counts in two below them.
        const int row = i / 2;
        // Two figures per row, each taking label, box and unit. For example i=5 gives row 2,
        // column 4, and i=6 gives row 3, column 0.
        const int column = (i % 2) * 4;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(unit, row, column + 2);
        // The label pointer is kept for amounts only. SetKind and figureName dereference it just
        // for indices below AmountCount.
        figures_.append({edit, shape.label ? label : nullptr, QLatin1String(shape.column)});
    }
    // Keeps a gap between the left and right figure groups.
    grid->setColumnMinimumWidth(3, 40);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return panel;
}

QWidget* Tfrm_cointrod::buildTexts() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto textBox = [box](const char* name) {
        auto* edit = Named(new QTextEdit(box), name);
        // The texts are stored and printed as plain text.
        edit->setAcceptRichText(false);
        // Tab leaves the box instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        return edit;
    };
    rdtoffice = textBox("rdtoffice");
    rdtother = textBox("rdtother");
    column->addWidget(new QLabel(QStringLiteral("单位简介"), box));
    // The introduction takes three times the stretch of the notes.
    column->addWidget(rdtoffice, 3);
    column->addWidget(new QLabel(QStringLiteral("其它说明"), box));
    column->addWidget(rdtother, 1);
    return box;
}

void Tfrm_cointrod::SetKind(bool companyKind) {
    companyKind_ = companyKind;
    setWindowTitle(companyKind ? QStringLiteral("公司简介") : QStringLiteral("单位简介"));
    // Only the six amount labels change; the counts read the same in both kinds.
    for (int i = 0; i < AmountCount; ++i)
        figures_[i].label->setText(companyKind ? Figures[i].companyLabel
                                               : Figures[i].institutionLabel);
}

QString Tfrm_cointrod::figureName(int figure) const {
    const QString label =
        isAmount(figure) ? figures_[figure].label->text() : Figures[figure].companyLabel;
    QString name = label;
    // Strips spaces and the full-width colon, so a label such as "净 资 产  ：" loses both.
    name.remove(QLatin1Char(' ')).remove(QStringLiteral("："));
    return name;
}

// ---------------------------------------------------------------------------------------
// Load and save

void Tfrm_cointrod::LoadIntroduction() {
    // Stays false unless a stored row is found below; saving then chooses insert or update by it.
    RowExists = false;
    // The save version is read before the rows. SaveIntroduction claims it inside its write and
    // accepts it after success.
    version_.Read(CurrentId);
    const QString applicant = QStringLiteral(" and f_id=") + QuotedValue(CurrentId);
    TDataPacket packet;
    TCustomRecordSet rows;
    // A failed read or missing applicant leaves the three personal boxes empty.
    if (OpenQuery(SelectSql(QStringLiteral("f_name,f_nowbusiness,f_workdw"),
                            QStringLiteral("t_grzl"), applicant),
                  packet)) {
        rows.SetData(packet);
        if (!rows.IsEmpty()) {
            rows.First();
            edtname->setText(rows.FieldByName(QStringLiteral("f_name")).AsString().trimmed());
            edtzc->setText(rows.FieldByName(QStringLiteral("f_nowbusiness")).AsString().trimmed());
            edtworkdw->setText(rows.FieldByName(QStringLiteral("f_workdw")).AsString().trimmed());
        }
    }
    // The same packet and record set are reused for the stored introduction row.
    if (OpenQuery(SelectSql(QStringLiteral("*"), Table, applicant), packet)) {
        rows.SetData(packet);
        if (!rows.IsEmpty()) {
            rows.First();
            RowExists = true;
            // A DatabaseError while reading the fields is shown. RowExists stays true, so a later
            // save updates the row rather than inserting another.
            try {
                edtdwxz->setText(rows.FieldByName(QStringLiteral("f_dwxz")).AsString().trimmed());
                showValues(storedValues(rows));
            } catch (const DatabaseError& error) {
                AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
            }
        }
    }
    // The values just loaded count as unchanged for the close prompt.
    markUnchanged();
}

// Builds twelve strings: the ten figures in Figures order, with amounts at two decimals and zero
// counts empty, then the two trimmed texts. showValues shows them, and colleaguesToShare compares
// them with its own list.
QStringList Tfrm_cointrod::storedValues(TCustomRecordSet& row) const {
    QStringList values;
    for (int i = 0; i < FigureCount; ++i) {
        TField field = row.FieldByName(figures_[i].column);
        if (isAmount(i)) {
            values << AmountText(field.AsFloat());
        } else {
            const qint64 count = field.AsInteger();
            values << (count == 0 ? QString() : QString::number(count));
        }
    }
    values << row.FieldByName(QStringLiteral("f_cointrod")).AsString().trimmed()
           << row.FieldByName(QStringLiteral("f_other")).AsString().trimmed();
    return values;
}

void Tfrm_cointrod::showValues(const QStringList& values) {
    for (int i = 0; i < FigureCount; ++i)
        figures_[i].edit->setText(values.value(i));
    rdtoffice->setPlainText(values.value(FigureCount));
    rdtother->setPlainText(values.value(FigureCount + 1));
}

// Gives nothing when the query fails, the row is missing or a field cannot be read. The last case
// is reported to the user.
std::optional<QStringList> Tfrm_cointrod::storedValuesOf(const QString& id) const {
    TDataPacket packet;
    if (!OpenQuery(
            SelectSql(QStringLiteral("*"), Table, QStringLiteral(" and f_id=") + QuotedValue(id)),
            packet))
        return std::nullopt;
    TCustomRecordSet rows;
    rows.SetData(packet);
    if (rows.IsEmpty())
        return std::nullopt;
    rows.First();
    try {
        return storedValues(rows);
    } catch (const DatabaseError& error) {
        AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
        return std::nullopt;
    }
}

void Tfrm_cointrod::prefillFromColleague() {
    // The first colleague in card number order whose stored row reads wins; the loop returns after
    // it.
    for (const UnitColleagues::Colleague& colleague :
         UnitColleagues::Colleagues(CurrentId, LoginYear, edtworkdw->text())) {
        if (!colleague.hasIntroduction)
            continue;
        const std::optional<QStringList> values = storedValuesOf(colleague.id);
        if (!values)
            continue;
        showValues(*values);
        // Shown, not stored: closing asks whether to save it for this applicant.
        for (const Figure& figure : std::as_const(figures_))
            figure.edit->setModified(true);
        rdtoffice->document()->setModified(true);
        rdtother->document()->setModified(true);
        // borrowedFrom_ goes into formDocument until a save clears it.
        borrowedFrom_ = colleague.name;
        lblHint->setText(Hint +
                         QStringLiteral("。已按同一工作单位%1的单位简介填入（单位性质为本人的），"
                                        "请核对后保存。")
                             .arg(colleague.name));
        return;
    }
}

bool Tfrm_cointrod::SaveIntroduction() {
    // The fourteen values in the order of their columns; a figure left empty is stored as 0.
    QStringList values;
    for (int i = 0; i < FigureCount; ++i) {
        QLineEdit* edit = figures_[i].edit;
        const std::optional<QString> stored = StoredFigure(i, edit->text().trimmed());
        if (!stored) {
            // The first figure that is not a number stops the save. Its box gets focus with the
            // text selected, and nothing is written.
            AskBox(figureName(i) + QStringLiteral("填写的“") + edit->text().trimmed() +
                       QStringLiteral("”不是有效的数字，单位简介没有保存！"),
                   Caption, BoxFlags::Ok);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        values << (stored->isEmpty() ? QStringLiteral("0") : *stored);
    }
    values << rdtoffice->toPlainText().trimmed() << rdtother->toPlainText().trimmed()
           << edtdwxz->text().trimmed() << LoginYear;

    // Insert or update for this applicant, chosen by whether a stored row was loaded or saved.
    const QString own = rowStatement(CurrentId, RowExists, values);
    QList<std::pair<QString, QString>> shared;
    // Index of the unit nature within the fourteen values: after the ten figures and two texts, so
    // 12.
    constexpr int NatureValue = FigureCount + 2;
    // colleaguesToShare may ask the user, so all statements are built before the write begins.
    for (const UnitColleagues::Colleague& colleague : colleaguesToShare(values)) {
        QStringList theirs = values;
        theirs[NatureValue] = colleague.unitNature;
        shared.append(
            {colleague.id, rowStatement(colleague.id, colleague.hasIntroduction, theirs)});
    }

    // Held in an optional so the busy cursor can end before the refusal is reported.
    std::optional<BusyCursor> busy(std::in_place);
    // Runs the claim and every statement inside one write. The returned text is empty on success
    // and otherwise says why the write was refused.
    const QString refusal = WriteWhole([&](TDbConnect& connection) {
        version_.Claim(connection, CurrentId);
        connection.Execute(own);
        for (const auto& [colleague, statement] : std::as_const(shared)) {
            // Each colleague's save version is touched just before their row is written.
            TouchSaveVersion(connection, colleague, SaveParts::UnitIntro);
            connection.Execute(statement);
        }
    });
    if (!refusal.isEmpty()) {
        busy.reset();
        // The report's result is returned as the save's result.
        return ReportSave({}, refusal, QString(), Caption);
    }
    version_.Accept();
    // The row now exists, so later saves update it. The borrowed name and extended hint no longer
    // apply.
    RowExists = true;
    borrowedFrom_.clear();
    markUnchanged();
    lblHint->setText(Hint);
    return true;
}

QString Tfrm_cointrod::rowStatement(const QString& id, bool rowExists,
                                    const QStringList& values) const {
    QStringList columns;
    QStringList literals;
    // Figures are written as bare numbers and the texts as quoted values. For example the first
    // assignment can read f_assettotal=12.50 and the last F_year='…'.
    for (int i = 0; i < values.size(); ++i) {
        columns << (i < FigureCount ? figures_[i].column : TextColumns[i - FigureCount]);
        literals << (i < FigureCount ? BareNumber(values[i]) : QuotedValue(values[i]));
    }
    if (rowExists) {
        QStringList assignments;
        for (int i = 0; i < columns.size(); ++i)
            assignments << columns[i] + QLatin1Char('=') + literals[i];
        return UpdateSql(Table, assignments.join(QLatin1Char(',')),
                         QStringLiteral(" and f_id=") + QuotedValue(id));
    }
    // An insert adds f_id ahead of the fourteen columns.
    return InsertSql(Table, QStringLiteral("f_id,") + columns.join(QLatin1Char(',')),
                     QuotedValue(id) + QLatin1Char(',') + literals.join(QLatin1Char(',')));
}

QList<UnitColleagues::Colleague> Tfrm_cointrod::colleaguesToShare(const QStringList& values) {
    // Once the user has declined, later saves in this window write only this applicant's row.
    if (sharingDeclined_)
        return {};
    QList<UnitColleagues::Colleague> colleagues =
        UnitColleagues::Colleagues(CurrentId, LoginYear, edtworkdw->text());
    // Colleagues who hold these very figures and texts already are not asked about.
    QStringList shown;
    // Values are in stored form, with a blank count already "0". shownFigure turns them back into
    // the shape storedValues gives, so "0" becomes empty and equality works.
    for (int i = 0; i < FigureCount; ++i)
        shown << shownFigure(i, values[i]);
    shown << values[FigureCount] << values[FigureCount + 1];
    // A colleague whose stored row cannot be read is left as it is.
    colleagues.removeIf([&](const UnitColleagues::Colleague& colleague) {
        // Colleagues with no stored row are always offered.
        if (!colleague.hasIntroduction)
            return false;
        const std::optional<QStringList> stored = storedValuesOf(colleague.id);
        // All twelve entries must match for a colleague to be dropped as already holding these
        // values.
        return !stored || *stored == shown;
    });
    if (colleagues.isEmpty())
        return {};
    // The question carries the number of colleagues left after filtering.
    if (AskBox(QStringLiteral("同一工作单位的另外%1人也使用这份单位简介？").arg(colleagues.size()),
               Caption, BoxFlags::YesNo) == BoxAnswer::Yes)
        return colleagues;
    // Asked once: further saves in this window store this applicant's only.
    sharingDeclined_ = true;
    return {};
}

bool Tfrm_cointrod::isChanged() const {
    // The three read-only boxes are not checked; only the unit nature, the two texts and the
    // figures can change.
    if (edtdwxz->isModified() || rdtoffice->document()->isModified() ||
        rdtother->document()->isModified())
        return true;
    for (const Figure& figure : figures_) {
        if (figure.edit->isModified())
            return true;
    }
    return false;
}

void Tfrm_cointrod::markUnchanged() {
    // Clears the same flags isChanged reads, in the same set of boxes.
    edtdwxz->setModified(false);
    for (const Figure& figure : figures_)
        figure.edit->setModified(false);
    rdtoffice->document()->setModified(false);
    rdtother->document()->setModified(false);
}

// ---------------------------------------------------------------------------------------
// Document

void Tfrm_cointrod::FillUnitDocument(WordDocument& document) {
    // The two texts may span several paragraphs, so they go first, the later one first:
    // every other place keeps its template ordinal.
    SetParagraphText(document, 46, rdtother->toPlainText().trimmed());
    // The numbers passed are paragraph ordinals in the introduction template.
    SetParagraphText(document, 44, rdtoffice->toPlainText());
    for (int i = 0; i < FigureCount; ++i)
        SetParagraphText(document, Figures[i].ordinal, figures_[i].edit->text());
    // The personal fields sit at fixed ordinals before the figures, so they are unaffected by the
    // text paragraphs written first.
    SetParagraphText(document, 5, edtname->text());
    SetParagraphText(document, 7, edtzc->text());
    SetParagraphText(document, 9, edtdwxz->text());
    SetParagraphText(document, 12, edtworkdw->text());
}

// ---------------------------------------------------------------------------------------
// Handlers

void Tfrm_cointrod::c_saveClick() {
    // The result is not needed here; a failure has already been reported and focus moved.
    SaveIntroduction();
}

void Tfrm_cointrod::actsaveExecute() {
    c_saveClick();
}

void Tfrm_cointrod::tbutsaveasClick() {
    makeDocument(DocumentFormat::Word);
}

void Tfrm_cointrod::tbutsavepdfClick() {
    makeDocument(DocumentFormat::Pdf);
}

void Tfrm_cointrod::makeDocument(DocumentFormat format) {
    // MakeFormDocument is given the template, name, unprinted list and filler. Its callback moves
    // focus to the box of an item that will not print.
    MakeFormDocument(format, wordApp_, formDocument(),
                     [this](const UnprintedItem& item) { GoToUnprinted(this, nullptr, item); });
}

FormDocument Tfrm_cointrod::formDocument() {
    // The template follows the kind set by SetKind. borrowedFrom_ is passed along while the values
    // are a colleague's unsaved ones.
    return {companyKind_ ? WordTemplates::CompanyIntroduction
                         : WordTemplates::InstitutionIntroduction,
            DefaultDocumentName(edtname->text(), DocumentForms::UnitIntroduction),
            UnitIntroForm::Unprinted({rdtoffice->toPlainText(), rdtother->toPlainText().trimmed()}),
            [this](WordDocument& document) { FillUnitDocument(document); }, borrowedFrom_};
}

void Tfrm_cointrod::c_tolexitClick() {
    // close() goes through QDialog's close handling to reject, so the exit button also meets the
    // save prompt.
    close();
}

bool Tfrm_cointrod::FormCloseQuery() {
    // A save the user asked for that fails keeps the window open with the values, so
    // nothing typed is lost; the failure has been reported.
    if (isChanged() &&
        AskBox(QStringLiteral("是否保存"), Caption, BoxFlags::YesNo) == BoxAnswer::Yes &&
        !SaveIntroduction())
        return false;
    // The Word application is released only when the window really closes.
    ReleaseWord(wordApp_);
    return true;
}

void Tfrm_cointrod::reject() {
    // Escape, the exit button and the title-bar close all arrive here. The dialog hides only when
    // FormCloseQuery agrees.
    if (FormCloseQuery())
        QDialog::reject();
}
