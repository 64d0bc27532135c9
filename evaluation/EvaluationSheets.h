#pragma once

#include "EvaluationForm.h"

#include <QStringList>
#include <functional>
#include <memory>

class QMenu;
class TDbConnect;
class QWidget;

// One sheet: its grid of rows on its page, loaded from and stored into its table.
class EvaluationSheet {
public:
    virtual ~EvaluationSheet() = default;

    // The grid, created as a child of the page it was made for.
    virtual QWidget* widget() const = 0;
    // Fills the grid with the applicant's stored rows; without any, the one empty row
    // numbered 1.
    virtual void LoadSheet() = 0;
    // Writes every row marked "A" or "U" inside the save's transaction on connection. A row
    // left out for a reason of its own (a date or score that is none) adds a line to leftOut
    // saying which one and why. Raises DatabaseError when the engine refuses. True when no
    // row was left out.
    virtual bool WriteSheet(TDbConnect& connection, QStringList& leftOut) = 0;
    // After the save's commit: the rows written lose their marks.
    virtual void AcceptWritten() = 0;
    // An empty row at the end of the grid.
    virtual void AddSheetRow() = 0;
    // Removes the focused row from the grid and its stored row from the table.
    virtual void DeleteSheetRow() = 0;

    // The page caption, which names the sheet to the user.
    virtual QString caption() const = 0;
    // The captions of the value columns and the value cells of every row, in order.
    virtual QStringList valueCaptions() const = 0;
    virtual QList<QStringList> rowValues() const = 0;
    // Adds rows holding the values, marked "A" for the next save.
    virtual void AddRows(const QList<QStringList>& rows) = 0;
};

// What the window hands to each sheet it creates.
struct SheetContext {
    QWidget* page = nullptr;         // parent of the sheet's grid
    QMenu* rowMenu = nullptr;        // the pop-up menu "新增一行"/"删除一行" (dxtreepopu)
    std::function<void()> markDirty; // to call when a row receives "A" or "U"
};

// The sheet of a kind (SheetKinds), ready to load; nullptr for any other number. The window
// creates the seven in page order once, when it is built.
std::unique_ptr<EvaluationSheet> CreateEvaluationSheet(int kind, const SheetContext& context);
