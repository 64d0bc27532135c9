/*
 * Lays out and keeps in step a grid of an applicant's list rows: gridColumns builds the hidden
 * marker, index and copy columns ahead of the visible sequence and value columns, and LoadRows
 * fills each value into both its copy and its cell. Edits are judged by MarkEditedRow against
 * those copies. WriteRows turns marked rows into insert or update statements through
 * StatementValue inside the caller's transaction, and AcceptWritten applies the new indexes and
 * clears markers only after the commit. DeleteFocusedRow removes stored rows at once, outside any
 * save.
 */
#include "EditableListGrid.h"

#include "ApplicantRemoval.h"
#include "Helpers.h"
#include "Prompter.h"
#include "RecordSetCustom.h"
#include "Statements.h"

#include <QDate>
#include <algorithm>

namespace {

GridColumn hiddenColumn(const QString& name, const QString& caption = QString()) {
    GridColumn column;
    column.name = name;
    column.caption = caption;
    column.hidden = true;
    // Hidden columns are also read-only, so no editor can change the bookkeeping values the grid
    // relies on.
    column.readOnly = true;
    return column;
}

// The stored yyyymmdd text of a date cell; the empty text stays empty. Raises
// ConversionError for anything that is not a date.
QString storedDate(const QString& cell, const QString& caption) {
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return text;
    const QDate compact = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    // Eight digits forming a real date pass unchanged: "20050301" is kept, "20050230" is not.
    if (text.size() == 8 && compact.isValid())
        return text;
    try {
        // Only a text whose first dash comes at index 4 or later goes to CompactDate: "2005-3-1"
        // does, "3-1-2005" and "2005/3/1" do not and fall through to the error.
        if (text.indexOf(QLatin1Char('-')) >= 4)
            return CompactDate(text);
    } catch (const ConversionError&) {
    }
    // Both a refused CompactDate and a text of no known shape end here with one message naming the
    // column.
    throw ConversionError(QStringLiteral("%1“%2”不是有效的日期").arg(caption, text));
}

// A date as yyyy-mm-dd where it is one, otherwise the text as it stands.
QString comparableDate(const QString& text) {
    try {
        // Used on both sides of a date comparison, so differently padded spellings of the same
        // date compare equal while non-dates still compare as plain text.
        return DashedDate(text);
    } catch (const ConversionError&) {
        return text;
    }
}

} // namespace

QList<GridColumn> EditableListGrid::gridColumns(const ListLayout& layout) {
    QList<GridColumn> columns;
    columns << hiddenColumn(layout.markerName, layout.markerCaption)
            << hiddenColumn(layout.indexName);
    for (const ListColumn& value : layout.values)
        columns << hiddenColumn(value.copyName);
    GridColumn sequence;
    sequence.name = layout.sequenceName;
    sequence.caption = layout.sequenceCaption;
    sequence.width = 50;
    sequence.readOnly = true;
    // Numbering is kept up even when hidden, because RenumberRows always writes into this column.
    sequence.hidden = layout.sequenceHidden;
    sequence.alignment = Qt::AlignCenter;
    columns << sequence;
    for (const ListColumn& value : layout.values) {
        GridColumn cell = value.cell;
        // A layout-wide read-only flag overrides every cell's own setting, but can never make a
        // read-only cell editable.
        cell.readOnly = cell.readOnly || layout.readOnly;
        columns << cell;
    }
    return columns;
}

EditableListGrid::EditableListGrid(const ListLayout& layout, const ListStore& store,
                                   QWidget* parent)
    : FlatGrid(gridColumns(layout), parent), layout_(layout), store_(store) {
    // A new grid starts with one empty row, so the user can type without first adding a row.
    ResetToDesignRow();
    connect(this, &FlatGrid::cellEdited, this, [this](int row, int) {
        if (MarkEditedRow(row))
            Q_EMIT rowMarked(row);
    });
}

const ListColumn* EditableListGrid::valueAt(int column) const {
    // With three values the sequence is column 5 and values start at 6, so column 7 gives value 1,
    // while columns below 6 give null.
    const int value = column - valueColumn(0);
    if (value < 0 || value >= layout_.values.size())
        return nullptr;
    return &layout_.values.at(value);
}

bool EditableListGrid::hasMarkedRows() const {
    for (int row = 0; row < rowCount(); ++row) {
        if (!marker(row).isEmpty())
            return true;
    }
    return false;
}

void EditableListGrid::ResetToDesignRow() {
    removeAllRows();
    appendRow();
    RenumberRows();
}

void EditableListGrid::setValue(int row, int value, const QString& text) {
    setCellText(row, copyColumn(value), text);
    setCellText(row, valueColumn(value), text);
}

void EditableListGrid::LoadRows(TCustomRecordSet& rows) {
    // Returning before removeAllRows keeps the design row or the rows already shown when the
    // applicant has nothing stored.
    if (rows.IsEmpty())
        return;
    // Repainting is off while every row is rebuilt and turned back on after renumbering.
    setUpdatesEnabled(false);
    removeAllRows();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int row = appendRow();
        setCellText(row, indexColumn(),
                    QString::number(rows.FieldByName(QStringLiteral("f_index")).AsInteger()));
        for (int value = 0; value < layout_.values.size(); ++value) {
            const ListColumn& column = layout_.values.at(value);
            // A value without a stored column stays empty in both copy and cell, so it cannot mark
            // the row by itself.
            if (column.field.isEmpty())
                continue;
            QString text = rows.FieldByName(column.field).AsString();
            if (column.cell.kind == GridColumn::Kind::Date)
                text = comparableDate(text);
            // Cell and copy get the same text, so every freshly loaded row is unmarked.
            setValue(row, value, column.trimOnLoad ? text.trimmed() : text);
        }
    }
    RenumberRows();
    setUpdatesEnabled(true);
}

bool EditableListGrid::LoadApplicant(const QString& applicantId) {
    TDataPacket packet;
    if (!OpenQuery(SelectSql(QStringLiteral("*"), store_.loadTable,
                             QStringLiteral(" and f_id=") + QuotedValue(applicantId) +
                                 QStringLiteral(" order by ") + store_.loadOrder),
                   packet))
        return false;
    TCustomRecordSet rows;
    rows.SetData(packet);
    LoadRows(rows);
    return true;
}

bool EditableListGrid::MarkEditedRow(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    bool differs = false;
    // The loop stops at the first differing value; one difference is enough to mark the row.
    for (int value = 0; value < layout_.values.size() && !differs; ++value) {
        const QString copy = cellText(row, copyColumn(value));
        const QString cell = cellText(row, valueColumn(value));
        differs =
            layout_.values.at(value).compareAsDate ? comparableDate(cell) != copy : cell != copy;
    }
    // A marker is only ever set here, never cleared: editing a value back to its loaded text
    // leaves the row marked.
    if (differs)
        setCellText(row, markerColumn(), storedIndex(row).isEmpty() ? Added : Updated);
    return !marker(row).isEmpty();
}

void EditableListGrid::RenumberRows() {
    for (int row = 0; row < rowCount(); ++row)
        setCellText(row, sequenceColumn(), QString::number(row + 1));
}

int EditableListGrid::AddRow() {
    const int row = appendRow();
    RenumberRows();
    return row;
}

QStringList EditableListGrid::RowValues(int row) const {
    QStringList values;
    for (int value = 0; value < layout_.values.size(); ++value)
        values << cellText(row, valueColumn(value));
    return values;
}

int EditableListGrid::AddMarkedRow(const QStringList& values) {
    const int last = rowCount() - 1;
    // The last row is reused only when it is unstored, unmarked and has every value empty, which
    // is what the design row looks like.
    const bool lastIsEmpty =
        last >= 0 && storedIndex(last).isEmpty() && marker(last).isEmpty() &&
        std::ranges::all_of(RowValues(last), [](const QString& text) { return text.isEmpty(); });
    const int row = lastIsEmpty ? last : appendRow();
    // Only the visible cells are set; the copies stay empty, and the "A" marker is what makes the
    // row get stored.
    for (int value = 0; value < layout_.values.size(); ++value)
        setCellText(row, valueColumn(value), values.value(value));
    setCellText(row, markerColumn(), Added);
    RenumberRows();
    return row;
}

bool EditableListGrid::DeleteFocusedRow(const QString& applicantId) {
    const int row = focusedRow();
    // No focused row is treated as success, with nothing deleted.
    if (row < 0 || row >= rowCount())
        return true;
    const QString index = storedIndex(row);
    QString failure;
    // A row without a stored index was never written, so it is dropped from the grid without
    // touching the table.
    if (!index.isEmpty() &&
        !ExecSql(QStringLiteral("delete * from ") + store_.table + QStringLiteral(" where f_id=") +
                     QuotedValue(applicantId) + QStringLiteral(" and f_index=") + BareNumber(index),
                 &failure)) {
        AskBox(QStringLiteral("这一行没有删除：") + failure, QStringLiteral("提示信息"),
               BoxFlags::Ok);
        return false;
    }
    removeRow(row);
    RenumberRows();
    return true;
}

QString EditableListGrid::StatementValue(int row, int column) const {
    const ListColumn* value = valueAt(column);
    const QString text = cellText(row, column);
    // Columns outside the value range are quoted as they stand, without any conversion.
    if (!value)
        return QuotedValue(text);
    if (value->cell.kind == GridColumn::Kind::Date)
        return QuotedValue(storedDate(text, value->cell.caption));
    if (value->bareNumber) {
        const QString number = BareNumber(text);
        // The text must already be exactly its bare number once trimmed; otherwise it is refused
        // rather than silently changed.
        if (number != text.trimmed())
            throw ConversionError(
                QStringLiteral("%1“%2”不是有效的数字").arg(value->cell.caption, text));
        return number;
    }
    if (value->fullWidthApostrophe)
        return QuotedValue(EscapeQuotes(text));
    return QuotedValue(text);
}

// Writes one marked row; returns its f_index. Raises ConversionError before anything is
// written when a value is not what its column takes, DatabaseError when the engine refuses.
QString EditableListGrid::writeRow(TDbConnect& connection, int row, const QString& applicantId,
                                   const QString& year) {
    // Every value is computed before its statement is executed, so a ConversionError leaves this
    // row entirely unwritten.
    const auto valueOf = [&](const StoredValue& stored) {
        return stored.column < 0 ? QuotedValue(stored.fixed) : StatementValue(row, stored.column);
    };
    if (marker(row) == Added) {
        QStringList fields = {QStringLiteral("f_id"), QStringLiteral("f_year"),
                              QStringLiteral("f_index")};
        // The f_index slot holds the " %s " placeholder instead of a value; it is passed to
        // ExecuteWithIndex along with the table name.
        QStringList values = {QuotedValue(applicantId), QuotedValue(year), QStringLiteral(" %s ")};
        for (const StoredValue& stored : store_.insert) {
            fields << stored.field;
            values << valueOf(stored);
        }
        return QString::number(ExecuteWithIndex(
            connection,
            InsertSql(store_.table, fields.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
            1, store_.table));
    }
    QStringList assignments;
    for (const StoredValue& stored : store_.update)
        assignments << stored.field + QLatin1Char('=') + valueOf(stored);
    connection.Execute(UpdateSql(store_.table, assignments.join(QLatin1Char(',')),
                                 QStringLiteral(" and f_id=") + QuotedValue(applicantId) +
                                     QStringLiteral(" and f_index=") +
                                     BareNumber(storedIndex(row))));
    // An updated row keeps the index it already had.
    return storedIndex(row);
}

RowsWritten EditableListGrid::WriteRows(TDbConnect& connection, const QString& applicantId,
                                        const QString& year) {
    // FinishEditing is called before any cell or marker is read.
    FinishEditing();
    RowsWritten result;
    for (int row = 0; row < rowCount(); ++row) {
        const QString state = marker(row);
        if (state != Added && state != Updated)
            continue;
        try {
            result.written.append({row, writeRow(connection, row, applicantId, year)});
        } catch (const ConversionError& e) {
            // A row with a bad value is recorded and skipped while the remaining rows are still
            // written; a DatabaseError is not caught and leaves the loop.
            result.leftOut.append({row, e.message()});
        }
    }
    return result;
}

void EditableListGrid::AcceptWritten(const RowsWritten& written) {
    for (const RowsWritten::Written& row : written.written) {
        // Copies are left as they were; only the index and the marker change.
        setCellText(row.row, indexColumn(), row.index);
        setCellText(row.row, markerColumn(), QString());
    }
}

QStringList DescribeFailures(const QString& listName, const QList<RowFailure>& failures) {
    QStringList lines;
    for (const RowFailure& failure : failures)
        lines << QStringLiteral("%1第%2行：%3")
                     .arg(listName)
                     .arg(failure.row + 1)
                     .arg(failure.reason);
    return lines;
}
