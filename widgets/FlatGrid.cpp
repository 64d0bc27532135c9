/*
 * Implements FlatGrid, a QTableWidget laid out by a list of GridColumn, and its item delegate.
 * itemAt creates cells on demand with flags and looks taken from their column. setCellText,
 * appendRow and removeAllRows raise programmatic_, so itemChanged caused by the code is not
 * reported as a user edit. The delegate picks an editor by column kind and writes it back only
 * when the text changed, then calls reportEdited to emit cellEdited. Tab and Enter, from the grid
 * or from an open editor through closeEditor with EditNextItem, go through moveToNextCell, which
 * skips hidden and read-only columns and passes the focus on after the last cell.
 */
#include "FlatGrid.h"

#include "DateBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

namespace {
// Check cells read as these texts; setCellText compares case-insensitively, so "true" checks the
// box too.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");
// Date cells are written back with a four-digit year and two-digit month and day, separated by
// dashes.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

// Editors by column kind: line edit, date picker, editable pick list, multi-line memo;
// check and button cells have no editor.
class FlatGridDelegate : public QStyledItemDelegate {
public:
    explicit FlatGridDelegate(FlatGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The view column is the position in columns_, because the grid keeps every column, hidden
        // ones included.
        const GridColumn& column = grid_->column(index.column());
        switch (column.kind) {
        case GridColumn::Kind::Date: {
            auto* editor = new DateBox(parent);
            editor->setAllowEmpty(true);
            editor->setFieldName(column.caption);
            editor->setFrame(false);
            return editor;
        }
        case GridColumn::Kind::PickList: {
            auto* editor = new QComboBox(parent);
            editor->setEditable(true);
            editor->setFrame(false);
            editor->addItems(column.pickList);
            return editor;
        }
        case GridColumn::Kind::Memo: {
            auto* editor = new QPlainTextEdit(parent);
            editor->setFrameShape(QFrame::NoFrame);
            // Keeps Tab from being typed into the memo; the eventFilter below turns it into a move
            // to the next cell.
            editor->setTabChangesFocus(true);
            return editor;
        }
        case GridColumn::Kind::Check:
        case GridColumn::Kind::Button:
            // No editor opens for these cells: check cells toggle through their checkable flag,
            // and button cells emit buttonClicked.
            return nullptr;
        case GridColumn::Kind::Text:
            break;
        }
        auto* editor =
            qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor) {
            editor->setFrame(false);
            // A maxLength of 0 leaves the line edit's own limit in place.
            if (column.maxLength > 0)
                editor->setMaxLength(column.maxLength);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* date = qobject_cast<DateBox*>(editor)) {
            // A cell without a date opens empty; a stored text that is no date is shown
            // as it stands.
            const QDate value = DateBox::fromTyped(text);
            date->setDate(value.isValid() ? value : date->minimumDate());
            if (!value.isValid() && !text.trimmed().isEmpty())
                date->setTypedText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // setCurrentText fills the editable text even when the value is not among the
            // pick-list entries.
            combo->setCurrentText(text);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString before = index.data(Qt::EditRole).toString();
        QString after;
        if (auto* date = qobject_cast<DateBox*>(editor)) {
            // A date editor whose text is unchanged writes nothing, so opening and leaving a cell
            // whose text is no date raises no refusal.
            if (date->typedText().trimmed() == before.trimmed())
                return;
            // A text that is no date is refused with a message and leaves the cell as it was.
            if (!date->acceptTyped())
                return;
            // An empty box is stored as an empty text, not as a date.
            after = date->isEmpty() ? QString() : date->date().toString(DateFormat);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor))
            after = combo->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            after = line->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            after = memo->toPlainText();
        // Nothing is written or reported when the text is unchanged, so merely visiting a cell
        // emits no cellEdited.
        if (after == before)
            return;
        model->setData(index, after, Qt::EditRole);
        // Reported after setData, so listeners already read the new text.
        grid_->reportEdited(index.row(), index.column());
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int decimals = grid_->column(index.column()).decimals;
        bool isNumber = false;
        // Only the shown text is rounded; the stored text keeps its digits. With decimals 2, a
        // stored "3.14159" shows as 3.14; decimals -1 or a text that is no number is shown as it
        // stands.
        const double number = option->text.trimmed().toDouble(&isNumber);
        if (decimals >= 0 && isNumber)
            option->text = QString::number(number, 'f', decimals);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (grid_->column(index.column()).kind != GridColumn::Kind::Button) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton button;
        // Inset by one pixel on each side so that neighbouring button cells do not touch.
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = QStringLiteral("…");
        // Keeps the cell's own state, such as selected or focused, and adds the raised look.
        button.state = option.state | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

protected:
    // Enter in an open editor writes the cell back at once and moves on to the next cell;
    // in a memo editor it starts a new line. Tab leaves a memo editor for the next cell as
    // it leaves the others (the toolkit lets text editors keep Tab, which only moved the
    // focus and left the next cell without an editor).
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            // Tab with Ctrl or Alt falls through to the default handling.
            if (tab && qobject_cast<QPlainTextEdit*>(editor) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // Shift+Tab can arrive as Key_Backtab or as Tab with Shift held; both count as
                // moving back.
                const bool back =
                    key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                // The text is committed before the editor closes, so the cell is written before
                // FlatGrid::closeEditor moves on.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, back ? QAbstractItemDelegate::EditPreviousItem
                                                : QAbstractItemDelegate::EditNextItem);
                return true;
            }
            const auto* combo = qobject_cast<QComboBox*>(editor);
            // While a combo's list is open, Enter is left to the list so that it picks the entry.
            if (!qobject_cast<QPlainTextEdit*>(editor) &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(combo && combo->view()->isVisible())) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        // Other keys, Escape included, keep the delegate's default handling.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    FlatGrid* grid_;
};

FlatGrid::FlatGrid(const QList<GridColumn>& columns, QWidget* parent)
    : QTableWidget(0, int(columns.size()), parent), columns_(columns) {
    setItemDelegate(new FlatGridDelegate(this));
    // Every trigger opens the editor, including the current cell changing, so moving to the next
    // cell opens its editor at once.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList captions;
    for (int i = 0; i < columns_.size(); ++i) {
        captions << columns_[i].caption;
        // Hidden columns are still created and sized, so column numbers stay equal to positions in
        // columns_.
        setColumnWidth(i, columns_[i].width);
        setColumnHidden(i, columns_[i].hidden);
    }
    setHorizontalHeaderLabels(captions);

    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // Emitted only when the row changes, not on moves within a row; row is -1 once no
                // cell is current.
                if (row != previousRow)
                    Q_EMIT focusedRowChanged(row);
            });
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // A check cell has no editor, so a user toggle shows up only as itemChanged; programmatic_
        // filters out the changes made by the code.
        if (!programmatic_ && columns_.at(item->column()).kind == GridColumn::Kind::Check)
            Q_EMIT cellEdited(item->row(), item->column());
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A click on a button cell emits buttonClicked; the cell is not editable, so no editor
        // opens.
        if (columns_.at(column).kind == GridColumn::Kind::Button)
            Q_EMIT buttonClicked(row, column);
    });
}

// Linear search by name; the first match wins, and -1 means no column has the name.
int FlatGrid::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name == name)
            return i;
    }
    return -1;
}

QTableWidgetItem* FlatGrid::itemAt(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (cell)
        return cell;
    // std::exchange keeps the previous flag, so a call nested inside setCellText or appendRow does
    // not clear it early.
    const bool wasProgrammatic = std::exchange(programmatic_, true);
    cell = new QTableWidgetItem;
    const GridColumn& layout = columns_.at(column);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Read-only columns get neither flag; a check column becomes checkable, not editable, and a
    // button column neither.
    if (!layout.readOnly && layout.kind == GridColumn::Kind::Check)
        flags |= Qt::ItemIsUserCheckable;
    else if (!layout.readOnly && layout.kind != GridColumn::Kind::Button)
        flags |= Qt::ItemIsEditable;
    cell->setFlags(flags);
    cell->setTextAlignment(layout.alignment);
    if (layout.background.isValid())
        cell->setBackground(layout.background);
    if (layout.kind == GridColumn::Kind::Check)
        cell->setCheckState(Qt::Unchecked);
    setItem(row, column, cell);
    programmatic_ = wasProgrammatic;
    return cell;
}

QString FlatGrid::cellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    if (columns_.at(column).kind == GridColumn::Kind::Check)
        return cell && cell->checkState() == Qt::Checked ? TrueText : FalseText;
    return cell ? cell->text() : QString();
}

void FlatGrid::setCellText(int row, int column, const QString& text) {
    const bool wasProgrammatic = std::exchange(programmatic_, true);
    // row must already exist; itemAt creates the cell on first use.
    QTableWidgetItem* cell = itemAt(row, column);
    if (columns_.at(column).kind == GridColumn::Kind::Check)
        cell->setCheckState(text.compare(TrueText, Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                             : Qt::Unchecked);
    else
        cell->setText(text);
    programmatic_ = wasProgrammatic;
}

void FlatGrid::setPickList(int column, const QStringList& entries) {
    // Takes effect when the next editor opens, because createEditor copies the entries into each
    // new combo box.
    columns_[column].pickList = entries;
}

int FlatGrid::appendRow() {
    const int row = rowCount();
    const bool wasProgrammatic = std::exchange(programmatic_, true);
    insertRow(row);
    // Every cell of the new row is created at once, so check cells start Unchecked and all flags
    // apply before the user reaches them.
    for (int column = 0; column < columns_.size(); ++column)
        itemAt(row, column);
    programmatic_ = wasProgrammatic;
    return row;
}

void FlatGrid::removeAllRows() {
    const bool wasProgrammatic = std::exchange(programmatic_, true);
    setRowCount(0);
    programmatic_ = wasProgrammatic;
}

void FlatGrid::FinishEditing() {
    // Returns at once when no editor is open, so it can be called before any read.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData runs the delegate's setModelData, which may emit cellEdited; NoHint closes
        // without moving.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void FlatGrid::FinishEditingIn(const QWidget* window) {
    // findChildren searches all descendants, so grids inside nested widgets are included.
    for (FlatGrid* grid : window->findChildren<FlatGrid*>())
        grid->FinishEditing();
}

void FlatGrid::reportEdited(int row, int column) {
    Q_EMIT cellEdited(row, column);
}

QModelIndex FlatGrid::nextCell(int row, int column) const {
    // Reading order: the rest of this row after column, then each later row from column 0. With
    // column 2 read-only, from (0,1) it returns (0,3); a current column of -1 starts at column 0.
    for (int r = row; r < rowCount(); ++r) {
        for (int c = r == row ? column + 1 : 0; c < columnCount(); ++c) {
            if (!isColumnHidden(c) && !columns_.at(c).readOnly)
                return model()->index(r, c);
        }
    }
    return {};
}

void FlatGrid::moveToNextCell() {
    const QModelIndex next = nextCell(currentRow(), currentColumn());
    if (next.isValid())
        setCurrentIndex(next);
    else
        focusNextChild();
}

void FlatGrid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        // On a button cell Enter presses the button instead of moving; Tab always moves.
        if (current.isValid() && columns_.at(current.column()).kind == GridColumn::Kind::Button &&
            event->key() != Qt::Key_Tab) {
            Q_EMIT buttonClicked(current.row(), current.column());
            return;
        }
        moveToNextCell();
        return;
    case Qt::Key_Space:
        if (current.isValid() && columns_.at(current.column()).kind == GridColumn::Kind::Button) {
            Q_EMIT buttonClicked(current.row(), current.column());
            return;
        }
        break;
    default:
        break;
    }
    // All other keys, and Space on cells that are not buttons, keep the table's own handling.
    QTableWidget::keyPressEvent(event);
}

void FlatGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::EditNextItem) {
        // Closed with NoHint so the base class does not move by its own rule; moveToNextCell then
        // skips hidden and read-only cells and leaves the grid after the last one.
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}
