#pragma once

#include <QString>

class FlatGrid;

// Types text into a grid cell through the cell's own editor, as the user does, and ends the
// edit, so the grid reports the cell as edited. Date cells take yyyy-mm-dd.
void TypeIntoCell(FlatGrid& grid, int row, int column, const QString& text);
