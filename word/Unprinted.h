#pragma once

#include <QList>
#include <QString>

// What the user typed that a printed form will not show, and where it was typed. Each form
// has one routine that lists these items from the same capacities its fill routine uses;
// the document windows ask before "存Word" writes, and the completeness report lists them.

struct UnprintedItem {
    QString text;  // what will not be printed and why, as the user reads it
    int page = 0;  // the page of the form's window where it is entered
    int row = -1;  // the grid row on that page, counted from 0; -1 for a box
    QString box;   // the object name of the box, for a text; empty for a row
    int value = 0; // for a row: the first value it lacks, in the grid's order of values
};

namespace PrintedCell {

// No row of the forms may split over two pages, so a cell prints at most what one page of
// the form holds: an A4 page less its margins is about 14300 twentieths of a point, and a
// line of 10.5-point text with the CJK fallback fonts needs up to about 320 of them.
inline constexpr int PageLines = 40;

// Lines the text needs in a cell of `width` double-byte characters: every paragraph of the
// text at least one line, long paragraphs wrapped.
int LinesNeeded(const QString& text, int width);

// Whether the text fits into one page of a cell of that width.
bool FitsOnePage(const QString& text, int width);

// Adds the item for a text too long for its cell, named by its caption, when it is.
void CheckLength(QList<UnprintedItem>& items, const QString& caption, const QString& text,
                 int width, int page, const QString& box = {});

} // namespace PrintedCell

// The visible text of a stored long text: rich text as its plain text, plain text as it is.
QString StoredPlainText(const QString& stored);

// Asks "以下内容不会出现在表格中：…，是否继续？" (Yes/No) with the items in place of "…".
// True when there is nothing to ask or the user answers Yes.
bool ConfirmUnprinted(const QList<UnprintedItem>& items);
