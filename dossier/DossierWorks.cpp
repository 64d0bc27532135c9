// The dossier's works grids (representative work, articles, books) and their rows in t_art.

#include "frmgrzl.h"

#include "DatabaseError.h"
#include "DossierGrids.h"
#include "FlatGrid.h"
#include "Helpers.h"
#include "Prompter.h"
#include "Statements.h"
#include "SystemInfo.h"
#include "WorkWindows.h"

#include <QPushButton>

using namespace DossierGrids;

// Empties all three grids; the representative-work grid then keeps exactly one row, numbered 1,
// which LoadWorks also guarantees.
void Tfrm_grzl::ResetWorksGrids() {
    dtlDBZ->removeAllRows();
    dtlDBZ->setCellText(dtlDBZ->appendRow(), Works::Index, QStringLiteral("1"));
    dtlWZ->removeAllRows();
    dtlZZ->removeAllRows();
}

// Empties the grids, then reads the applicant's t_art rows sorted by f_bj and f_index. Kind "1"
// always goes to dtlDBZ row 0, so several kind-1 rows overwrite each other and the highest f_index
// stays. Kinds "2" and "3" are appended to dtlWZ and dtlZZ, and other kinds are skipped. After a
// failed query the grids stay empty apart from dtlDBZ's single row.
void Tfrm_grzl::LoadWorks() {
    for (FlatGrid* grid : {dtlDBZ, dtlWZ, dtlZZ})
        grid->removeAllRows();
    TDataPacket packet;
    if (OpenQuery(SelectSql(QStringLiteral("*"), QStringLiteral("T_art"),
                            QStringLiteral(" and f_id=") + QuotedValue(CurrentId) +
                                QStringLiteral(" order by f_bj,f_index")),
                  packet)) {
        TCustomRecordSet rows;
        rows.SetData(packet);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const auto text = [&rows](const char* column) {
                // Unlike f_bj, these cell values are not trimmed.
                return rows.FieldByName(QLatin1String(column)).AsString();
            };
            const QString kind = text("f_bj").trimmed();
            FlatGrid* grid = nullptr;
            int row = 0;
            if (kind == QLatin1String("1")) {
                grid = dtlDBZ;
                row = grid->rowCount() > 0 ? 0 : grid->appendRow();
            } else if (kind == QLatin1String("2") || kind == QLatin1String("3")) {
                grid = kind == QLatin1String("2") ? dtlWZ : dtlZZ;
                row = grid->appendRow();
            } else {
                continue;
            }
            QString published;
            try {
                published = DashedDate(text("f_pubtime"));
            } catch (const ConversionError&) {
                published = text("f_pubtime");
            }
            grid->setCellText(row, Works::Index, text("f_index"));
            grid->setCellText(row, Works::Title, text("f_subject"));
            grid->setCellText(row, Works::Publication, text("f_publication"));
            grid->setCellText(row, Works::Number, text("f_subcn"));
            grid->setCellText(row, Works::Date, published);
            grid->setCellText(row, Works::Authorship, text("f_place"));
            grid->setCellText(row, Works::Memo, text("f_art"));
        }
    }
    if (dtlDBZ->rowCount() == 0)
        dtlDBZ->setCellText(dtlDBZ->appendRow(), Works::Index, QStringLiteral("1"));
}

namespace {

// AddWorksRow fills new rows with this name in brackets, and OpenWorkContent lets a row whose
// publication contains it go without a journal number.
const QString ProvincialJournal = QStringLiteral("福建财会研究");

// The condition picks one works row by applicant, kind (quoted) and row number (trimmed,
// unquoted).
QString worksCondition(const QString& kind, const QString& index) {
    return QStringLiteral(" and f_id=") + QuotedValue(CurrentId) + QStringLiteral(" and f_bj=") +
           QuotedValue(kind) + QStringLiteral(" and f_index=") + BareNumber(index.trimmed());
}

void showInformation(const QString& text) {
    AskBox(text, QStringLiteral("提示信息"), BoxFlags::IconInformation);
}

// Writes one works row into t_art: updates the stored row of that applicant, kind and row
// number, or appends it; the full text f_art is left as it is. Raises DatabaseError.
void upsertWorksRow(TDbConnect& connection, const FlatGrid* grid, int row, const QString& kind) {
    const auto cell = [grid, row](int column) { return grid->cellText(row, column).trimmed(); };
    TAdoRecordData data;
    data.OpenCommand(connection,
                     SelectSql(QStringLiteral("f_id,f_year,f_index,f_subcn,f_subject,f_publication,"
                                              "f_pubtime,f_place,f_art,f_bj"),
                               QStringLiteral("t_art"), worksCondition(kind, cell(Works::Index))));
    // With no stored row, a new record is appended; in either case Edit precedes setting the
    // fields, and Post followed by ApplyBatch writes the record through connection.
    if (data.IsEmpty())
        data.Append();
    data.Edit();
    QString published = grid->cellText(row, Works::Date);
    try {
        // The untrimmed date goes to CompactDate; if it is rejected, the trimmed text is stored
        // instead.
        published = CompactDate(published);
    } catch (const ConversionError&) {
        published = published.trimmed();
    }
    data.FieldByName(QStringLiteral("f_id")).SetAsString(CurrentId);
    data.FieldByName(QStringLiteral("f_year")).SetAsString(LoginYear);
    // A non-numeric index cell is stored as 0 by toLongLong.
    data.FieldByName(QStringLiteral("f_index")).SetAsInteger(cell(Works::Index).toLongLong());
    data.FieldByName(QStringLiteral("f_subcn")).SetAsString(cell(Works::Number));
    data.FieldByName(QStringLiteral("f_subject")).SetAsString(cell(Works::Title));
    data.FieldByName(QStringLiteral("f_publication")).SetAsString(cell(Works::Publication));
    data.FieldByName(QStringLiteral("f_pubtime")).SetAsString(published);
    data.FieldByName(QStringLiteral("f_place")).SetAsString(cell(Works::Authorship));
    data.FieldByName(QStringLiteral("f_bj")).SetAsString(kind);
    data.Post();
    data.ApplyBatch();
}

// Puts a cell's text between "<<" and ">>".
void bracketTitle(FlatGrid* grid, int row, int column) {
    QString text = grid->cellText(row, column).trimmed();
    if (text.isEmpty())
        return;
    // For example, "会计研究" becomes "<<会计研究>>" and "<<会计研究" gains only ">>"; since ">>" anywhere
    // counts as closing, the text is not checked further.
    if (!text.startsWith(QStringLiteral("<<")))
        text = QStringLiteral("<<") + text;
    if (!text.contains(QStringLiteral(">>")))
        text += QStringLiteral(">>");
    grid->setCellText(row, column, text);
}

// Prepends prefix unless the trimmed text already starts with it, case-sensitively; for example,
// "11-1234" becomes "CN11-1234", but "cn11-1234" becomes "CNcn11-1234". Empty cells are left
// alone.
void prefixNumber(FlatGrid* grid, int row, int column, const QString& prefix) {
    const QString text = grid->cellText(row, column).trimmed();
    if (!text.isEmpty() && !text.startsWith(prefix))
        grid->setCellText(row, column, prefix + text);
}

} // namespace

// Kinds 1, 2 and 3 match the f_bj values LoadWorks reads; the callers here use the result
// directly, so they need a kind from 1 to 3.
FlatGrid* Tfrm_grzl::worksGrid(int kind) const {
    switch (kind) {
    case 1:
        return dtlDBZ;
    case 2:
        return dtlWZ;
    case 3:
        return dtlZZ;
    default:
        return nullptr;
    }
}

// Returns in order the rows that have both a title and a publication, stopping at the first such
// row whose year is later than LoginYear; rows before it are still returned, and stopMessage names
// the stopping row. The year carries down: a row with an empty date uses the last date above it,
// or LoginYear if there is none. The years are compared as text, so both must have four digits.
QList<int> Tfrm_grzl::WorksRowsToSave(int kind, QString& stopMessage) const {
    stopMessage.clear();
    QList<int> rows;
    // With no loaded applicant nothing is saved, and stopMessage stays empty.
    if (CurrentId.isEmpty())
        return rows;
    const FlatGrid* grid = worksGrid(kind);
    QString year = LoginYear;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString date = grid->cellText(row, Works::Date).trimmed();
        if (!date.isEmpty())
            year = date.left(4);
        if (grid->cellText(row, Works::Title).trimmed().isEmpty() ||
            grid->cellText(row, Works::Publication).trimmed().isEmpty())
            continue;
        if (year > LoginYear) {
            stopMessage = grid->cellText(row, Works::Title).trimmed() + QLatin1Char('\r') +
                          QStringLiteral("这篇论文发表的时间不符要求，不能使用！！！");
            break;
        }
        rows.append(row);
    }
    return rows;
}

// Writes the chosen rows through the caller's connection; a DatabaseError reaches the caller.
void Tfrm_grzl::SaveWorksKind(TDbConnect& connection, int kind, const QList<int>& rows) {
    for (const int row : rows)
        upsertWorksRow(connection, worksGrid(kind), row, QString::number(kind));
}

// Saves one row at once on its own connection, but only if t_grzl already holds the applicant.
// Unlike WorksRowsToSave, the year comes only from this row's own date. A DatabaseError is shown,
// and the method returns false.
bool Tfrm_grzl::SaveWorksRow(int kind, int row) {
    if (CurrentId.trimmed().isEmpty()) {
        showInformation(QStringLiteral("请先保存个人资料信息"));
        return false;
    }
    const FlatGrid* grid = worksGrid(kind);
    if (row < 0 || row >= grid->rowCount())
        return false;
    const QString date = grid->cellText(row, Works::Date).trimmed();
    const QString year = date.isEmpty() ? LoginYear : date.left(4);
    const QString title = grid->cellText(row, Works::Title).trimmed();
    if (!title.isEmpty() && !grid->cellText(row, Works::Publication).trimmed().isEmpty() &&
        year > LoginYear) {
        showInformation(title + QLatin1Char('\r') +
                        QStringLiteral("这篇论文发表的时间不符要求，不能使用"));
        return false;
    }
    try {
        TDbConnect connection;
        OpenLocalDatabase(connection);
        const TDataPacket stored = connection.Query(
            QStringLiteral("select f_id from t_grzl where f_id=") + QuotedValue(CurrentId));
        if (stored.rows.isEmpty()) {
            showInformation(QStringLiteral("请先保存个人资料信息"));
            return false;
        }
        upsertWorksRow(connection, grid, row, QString::number(kind));
    } catch (const DatabaseError& error) {
        AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
        return false;
    }
    return true;
}

// The focused row needs a title, a publication, and either a journal number or the provincial
// journal. The editor opens only after the row has been stored by SaveWorksRow. An empty index is
// taken as "1".
void Tfrm_grzl::OpenWorkContent(int kind) {
    const QString hint =
        kind == 3 ? QStringLiteral("提示：只贴入简介和目录") : QStringLiteral("提示：贴入内容");
    const FlatGrid* grid = worksGrid(kind);
    const int row = grid->focusedRow();
    if (row < 0)
        return;
    const auto cell = [grid, row](int column) { return grid->cellText(row, column).trimmed(); };
    if (cell(Works::Title).isEmpty()) {
        AskBox(QStringLiteral("标题没有，不能对内容操作"), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    if (cell(Works::Publication).isEmpty()) {
        AskBox(QStringLiteral("刊物名称没有，不能对内容操作"), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    if (cell(Works::Number).isEmpty() &&
        !grid->cellText(row, Works::Publication).contains(ProvincialJournal)) {
        AskBox(QStringLiteral("刊号没有，不能对内容操作"), QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return;
    }
    CurrentWorkIndex = cell(Works::Index).isEmpty() ? QStringLiteral("1") : cell(Works::Index);
    CurrentWorkKind = QString::number(kind);
    if (!SaveWorksRow(kind, row))
        return;
    // WorkContentHint is set only around the call that opens the editor; books (kind 3) get the
    // hint for an introduction and contents only.
    WorkContentHint = hint;
    OpenWorkWindow(QStringLiteral("Tfrm_Edit"), this);
    WorkContentHint.clear();
}

// Nothing is added while the last row still lacks a title.
void Tfrm_grzl::AddWorksRow(int kind) {
    FlatGrid* grid = worksGrid(kind);
    const int rows = grid->rowCount();
    if (rows > 0 && grid->cellText(rows - 1, Works::Title).trimmed().isEmpty())
        return;
    QStringList used;
    for (int row = 0; row < rows; ++row) {
        const QString index = grid->cellText(row, Works::Index).trimmed();
        if (!index.isEmpty())
            used << QStringLiteral("%1").arg(index.toInt(), 2, 10, QLatin1Char('0'));
    }
    const QString usedText = used.join(QLatin1Char(','));
    int number = rows + 1;
    // Takes the lowest number from 1 to rows that is missing from the used list, and otherwise
    // rows + 1. For example, indices 1 and 3 in 2 rows give 2, and indices 1, 2 and 3 give 4; the
    // numbers are compared as two-digit text.
    for (int candidate = 1; candidate <= rows; ++candidate) {
        if (!usedText.contains(QStringLiteral("%1").arg(candidate, 2, 10, QLatin1Char('0')))) {
            number = candidate;
            break;
        }
    }
    grid->setUpdatesEnabled(false);
    const int row = grid->appendRow();
    grid->setCellText(row, Works::Index, QString::number(number));
    grid->setCellText(row, Works::Publication,
                      QStringLiteral("<<") + ProvincialJournal + QStringLiteral(">>"));
    grid->setUpdatesEnabled(true);
}

// Deletes the stored row matching applicant, row number and kind; the grid row is removed only
// when the statement succeeds, and otherwise the failure is shown.
void Tfrm_grzl::DeleteWorksRow(int kind) {
    FlatGrid* grid = worksGrid(kind);
    const int row = grid->focusedRow();
    if (row < 0)
        return;
    QString failure;
    if (ExecSql(DeleteSql(QStringLiteral("t_art"),
                          QStringLiteral(" and f_id=") + QuotedValue(CurrentId) +
                              QStringLiteral(" and f_index=") +
                              BareNumber(grid->cellText(row, Works::Index).trimmed()) +
                              QStringLiteral(" and f_bj=") + QuotedValue(QString::number(kind))),
                &failure))
        grid->removeRow(row);
    else
        AskBox(QStringLiteral("这一行没有删除：") + failure, QStringLiteral("提示信息"),
               BoxFlags::Ok);
}

void Tfrm_grzl::ClickAddRow() {
    // The kind comes from the "tag" property of whichever button sent the click.
    AddWorksRow(sender()->property("tag").toInt());
}

void Tfrm_grzl::wzDelClick() {
    DeleteWorksRow(wzDel->property("tag").toInt());
}

void Tfrm_grzl::zzDelClick() {
    DeleteWorksRow(zzDel->property("tag").toInt());
}

// The kind comes from the tag of the clicked column, not from the sending grid, and
// OpenWorkContent looks up its grid by that kind.
void Tfrm_grzl::dbzContentButtonClick(int, int column) {
    const auto* grid = qobject_cast<const FlatGrid*>(sender());
    if (grid)
        OpenWorkContent(grid->column(column).tag);
}

// Serves whichever grid sent the signal: publications are bracketed and journal numbers get "CN".
void Tfrm_grzl::dtlDBZEdited(int row, int column) {
    auto* grid = qobject_cast<FlatGrid*>(sender());
    if (!grid)
        return;
    if (column == Works::Publication)
        bracketTitle(grid, row, column);
    else if (column == Works::Number)
        prefixNumber(grid, row, column, QStringLiteral("CN"));
}

// For books, the title is bracketed and the number gets "ISBN".
void Tfrm_grzl::dtlZZEdited(int row, int column) {
    if (column == Works::Title)
        bracketTitle(dtlZZ, row, column);
    else if (column == Works::Number)
        prefixNumber(dtlZZ, row, column, QStringLiteral("ISBN"));
}
