#pragma once

#include "DossierCompleteness.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The completeness report: one line per applicant, complete applicants first, then each
// incomplete applicant opened up with what is missing, page by page. Where the opener can
// go to the place of an item, a double click on it closes the report with that item chosen.
class Tfrm_complete : public QDialog {
    Q_OBJECT
public:
    Tfrm_complete(const QList<DossierCompleteness::ApplicantReport>& reports, bool canJump,
                  QWidget* parent = nullptr);

    // The item the report was closed on by a double click, and its applicant's identifier.
    const std::optional<DossierCompleteness::Item>& chosenItem() const { return chosen_; }
    const QString& chosenApplicant() const { return chosenApplicant_; }

public Q_SLOTS:
    void tvreportDblClick(QTreeWidgetItem* item, int column);

private:
    void fill(const QList<DossierCompleteness::ApplicantReport>& reports);

    bool canJump_;
    // The missing items listed, each with its applicant's identifier.
    QList<std::pair<QString, DossierCompleteness::Item>> items_;
    std::optional<DossierCompleteness::Item> chosen_;
    QString chosenApplicant_;
    QLabel* labsummary;
    QTreeWidget* tvreport;
    QPushButton* butclose;
};
