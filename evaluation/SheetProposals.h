#pragma once

#include <QList>
#include <QStringList>
#include <optional>

// Rows a sheet of the evaluation table can take over from what the applicant has entered
// elsewhere: the dossier's representative work, articles and books for the papers, the
// summary's awards for the achievements, the dossier's education for the study and
// training. The command "从已填资料导入" shows them and adds the ones the user ticks.
namespace SheetProposals {

// One proposed row: its value cells in the sheet's column order, dates as yyyy-mm-dd, and
// where it comes from as the user knows it ("代表作", "文章", "专业获奖", ...).
struct Proposal {
    QStringList values;
    QString origin;
};

// Whether the sheet of that kind (SheetKinds) has data to take rows from.
bool HasSource(int kind);

// Whether the row already holds the proposal: the cells that tell one entry from another
// (the title of a paper, the name of an achievement, the school and date of a study) are
// equal, blanks at the ends and letter case aside.
bool AlreadyPresent(int kind, const QStringList& proposal, const QList<QStringList>& rows);

// The rows the applicant's stored data proposes for the sheet, less those among the present
// rows and each one once. Nothing when the data cannot be read; that has been shown.
std::optional<QList<Proposal>> ProposedRows(int kind, const QString& applicantId,
                                            const QList<QStringList>& present);

} // namespace SheetProposals
