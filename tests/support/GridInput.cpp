/*
 * Edits a grid cell the way a user does: it selects the cell, opens its editor, sets the text
 * through whichever editor widget appeared, and can tab out so the grid writes the value back.
 */
#include "GridInput.h"

#include "FlatGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

void TypeIntoCell(FlatGrid& grid, int row, int column, const QString& text, CellEditor after) {
    const QModelIndex index = grid.model()->index(row, column);
    grid.setCurrentIndex(index);
    grid.edit(index);
    QWidget* editor = grid.indexWidget(index);
    // A cell without an editor ends the whole test run, since nothing could be typed.
    if (!editor)
        qFatal("no editor opens in row %d, column %d", row, column);
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        date->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
    // Leaving the cell writes the editor back, as a click elsewhere does.
    if (after == CellEditor::Closed)
        QTest::keyClick(editor, Qt::Key_Tab);
}
