#pragma once

#include <QString>

class FlatGrid;

// Types text into a grid cell through the cell's own editor, as the user does, and ends the
// edit, so the grid reports the cell as edited; or leaves the editor open, as a click on a
// tool button does. Date cells take yyyy-mm-dd.
enum class CellEditor { Closed, LeftOpen };
void TypeIntoCell(FlatGrid& grid, int row, int column, const QString& text,
                  CellEditor after = CellEditor::Closed);
