#pragma once

#include "FlatGrid.h"

class TCustomRecordSet;
class TDbConnect;

// One value column of an editable list: the visible cell, its hidden as-loaded copy and
// the stored column it is loaded from.
struct ListColumn {
    GridColumn cell;  // object name, caption, editor kind, width, pick list, ...
    QString copyName; // object name of the hidden copy of the value as loaded
    QString field;    // stored column the value is loaded from; empty: not loaded
    bool trimOnLoad = false;
    // Dates: the cell is compared with its copy as yyyy-mm-dd (so "2005-3-1" equals
    // "2005-03-01"); otherwise the texts are compared as they stand.
    bool compareAsDate = false;
    // Text values: every ASCII apostrophe is stored as the full-width "’".
    bool fullWidthApostrophe = false;
    // The value is written without quotes and must be a number (scores).
    bool bareNumber = false;
};

// The whole column table of a list: the four bookkeeping columns and the value columns.
// Column numbers come out as the lists have always been numbered: 0 the change marker,
// 1 the stored f_index, 2 .. n+1 the copies, n+2 the sequence column, then the n values.
struct ListLayout {
    QString markerName;
    QString markerCaption;
    QString indexName;
    QString sequenceName;
    QString sequenceCaption = QStringLiteral("顺序号");
    bool sequenceHidden = false;
    bool readOnly = false; // no value cell can be edited
    QList<ListColumn> values;
};

// One value of an insert or an update: the stored column as the statement names it and
// where the value comes from.
struct StoredValue {
    // The value of a grid column.
    StoredValue(const QString& field, int column) : field(field), column(column) {}
    // A fixed text, the same for every row.
    static StoredValue Fixed(const QString& field, const QString& text) {
        StoredValue value(field, -1);
        value.fixed = text;
        return value;
    }

    QString field;   // "F_startdate"
    int column = -1; // grid column giving the value; -1: the fixed text
    QString fixed;
};

// How a list's rows are read and written. The load reads every row of the applicant from
// loadTable ordered by loadOrder; the store inserts "A" rows into table with the columns
// "f_id,f_year,f_index" and the insert values, and updates "U" rows by f_id and f_index
// with the update values, in the order given.
struct ListStore {
    QString loadTable; // as the load query names it, "T_bursar"
    QString loadOrder = QStringLiteral("f_index");
    QString table; // as every other statement names it, "t_bursar"
    QList<StoredValue> insert;
    QList<StoredValue> update;
};

// A row that a store did not write, and why.
struct RowFailure {
    int row = 0;    // grid row, 0-based
    QString reason; // in words for the user
};

// What WriteRows did inside the caller's transaction. The grid takes it over (AcceptWritten)
// only once the transaction is committed, so a save the engine refuses leaves every marker
// and every stored index as it was.
struct RowsWritten {
    struct Written {
        int row = 0;
        QString index; // the row's f_index, newly allocated for an inserted row
    };
    QList<RowFailure> leftOut; // rows not written for a reason of their own
    QList<Written> written;
};

// An editable list of an applicant's rows (work history, awards, the evaluation sheets),
// laid out and stored by its tables. Every row carries a hidden change marker ("A": not
// stored yet, "U": stored and changed since, empty: in step with the database), its stored
// f_index and copies of its values as loaded; the sequence column numbers the rows 1..n.
// A new grid holds one empty row numbered "1", ready for input. Every cell edit the user ends
// runs MarkEditedRow on its row.
class EditableListGrid : public FlatGrid {
    Q_OBJECT
public:
    static inline const QString Added = QStringLiteral("A");
    static inline const QString Updated = QStringLiteral("U");

    EditableListGrid(const ListLayout& layout, const ListStore& store, QWidget* parent = nullptr);

    const ListLayout& layout() const { return layout_; }
    const ListStore& store() const { return store_; }
    int markerColumn() const { return 0; }
    int indexColumn() const { return 1; }
    int copyColumn(int value) const { return 2 + value; }
    int sequenceColumn() const { return 2 + int(layout_.values.size()); }
    int valueColumn(int value) const { return sequenceColumn() + 1 + value; }

    QString marker(int row) const { return cellText(row, markerColumn()); }
    QString storedIndex(int row) const { return cellText(row, indexColumn()); }
    bool hasMarkedRows() const;

    // Empties the grid down to its one empty design row numbered "1".
    void ResetToDesignRow();
    // Replaces the rows by the record set's rows, in order, each value in its copy and its
    // cell; an empty record set leaves the grid as it is.
    void LoadRows(TCustomRecordSet& rows);
    // Reads the applicant's rows from the load table and loads them. Returns whether the
    // read succeeded (a failed read has been shown to the user and changes nothing).
    bool LoadApplicant(const QString& applicantId);

    // Compares the row with its copies; when a value differs the row becomes "U" if it is
    // stored, else "A". A row once marked stays marked until it is stored. Returns whether
    // the row is now marked.
    bool MarkEditedRow(int row);
    // Writes 1, 2, 3 ... into the sequence column.
    void RenumberRows();
    // Appends an empty, unmarked row and renumbers; returns the new row.
    int AddRow();
    // The visible values of a row, in column order.
    QStringList RowValues(int row) const;
    // Adds a row holding the values, marked "A" so that the next save stores it, and
    // renumbers; an empty last row that is not stored (the design row) takes the values
    // instead of staying empty above them. Returns the row.
    int AddMarkedRow(const QStringList& values);
    // Deletes the focused row: its stored row at once from the table (when it has an
    // index), then the row from the grid, then renumbers. When the stored row cannot be
    // deleted the grid keeps the row, one message says why, and the result is false; true
    // when none was focused.
    bool DeleteFocusedRow(const QString& applicantId);

    // Writes every marked row for the applicant and year on the connection, inside its
    // transaction: inserts "A" rows with a newly allocated f_index, updates "U" rows. A row
    // whose date or number is not one is left out before anything of it is written. The grid
    // itself is not changed. Raises DatabaseError when the engine refuses a statement.
    RowsWritten WriteRows(TDbConnect& connection, const QString& applicantId, const QString& year);
    // After the commit: each written row keeps its f_index and loses its marker.
    void AcceptWritten(const RowsWritten& written);

    // The value written for a row's cell: dates as yyyymmdd, numbers bare, texts quoted.
    // Raises ConversionError for a date or number that is not one.
    QString StatementValue(int row, int column) const;

Q_SIGNALS:
    // A cell edit of the user has ended and left the row marked "A" or "U".
    void rowMarked(int row);

private:
    static QList<GridColumn> gridColumns(const ListLayout& layout);
    const ListColumn* valueAt(int column) const;
    QString writeRow(TDbConnect& connection, int row, const QString& applicantId,
                     const QString& year);
    void setValue(int row, int value, const QString& text);

    ListLayout layout_;
    ListStore store_;
};

// "工作经历第2行：..." lines for a message, one per failure, rows counted from 1.
QStringList DescribeFailures(const QString& listName, const QList<RowFailure>& failures);
