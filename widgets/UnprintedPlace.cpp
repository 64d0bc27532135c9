/*
 * Focuses where an unprinted item is entered. It switches to the item's page when that index is
 * valid, otherwise staying on the whole window, then focuses the named box or else the item's row
 * in the page's EditableListGrid.
 */
#include "UnprintedPlace.h"

#include "EditableListGrid.h"

#include <QTabWidget>

void GoToUnprinted(QWidget* window, QTabWidget* pages, const UnprintedItem& item) {
    QWidget* page = window;
    if (pages && item.page >= 0 && item.page < pages->count()) {
        pages->setCurrentIndex(item.page);
        page = pages->widget(item.page);
    }
    // A named box takes priority over a grid row; when no box with that name is found, the focus
    // stays unchanged.
    if (!item.box.isEmpty()) {
        if (auto* box = window->findChild<QWidget*>(item.box))
            box->setFocus();
        return;
    }
    auto* grid = page->findChild<EditableListGrid*>();
    if (!grid || item.row < 0 || item.row >= grid->rowCount())
        return;
    grid->setCurrentCell(item.row, grid->valueColumn(item.value));
    grid->setFocus();
}
