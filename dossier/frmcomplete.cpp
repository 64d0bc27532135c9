/*
 * Lists each applicant's completeness report in a two-column tree and lets a double click on a
 * missing item close the dialog with that item chosen. The constructor builds the summary label,
 * the tree and the close button. It wires the button to reject and double clicks to
 * tvreportDblClick, then fills the tree last. fill stores every missing item in items_ and tags
 * its tree line with that item's index, so the handler finds the item and its applicant without
 * walking the tree. accept() then closes with chosen_ and chosenApplicant_ set for the opener to
 * read.
 */
#include "frmcomplete.h"

#include "UiFont.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace DossierCompleteness;

namespace {
// Item data of a missing-item line: its position in items_.
constexpr int ItemRole = Qt::UserRole;
} // namespace

Tfrm_complete::Tfrm_complete(const QList<ApplicantReport>& reports, bool canJump, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      canJump_(canJump) {
    setObjectName(QStringLiteral("frm_complete"));
    setWindowTitle(QStringLiteral("完整性检查"));
    setFont(SongFont(9));

    labsummary = new QLabel(this);
    labsummary->setObjectName(QStringLiteral("labsummary"));
    tvreport = new QTreeWidget(this);
    tvreport->setObjectName(QStringLiteral("tvreport"));
    tvreport->setColumnCount(2);
    tvreport->setHeaderLabels({QStringLiteral("申报人 / 表页"), QStringLiteral("缺少的内容")});
    tvreport->header()->resizeSection(0, 240);
    tvreport->setAlternatingRowColors(true);
    auto* hint =
        new QLabel(canJump ? QStringLiteral("按已保存的资料检查；双击一项，转到填写它的地方。")
                           : QStringLiteral("按已保存的资料检查。"),
                   this);
    hint->setObjectName(QStringLiteral("labhint"));
    butclose = new QPushButton(QStringLiteral("关闭"), this);
    butclose->setObjectName(QStringLiteral("butclose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(butclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labsummary);
    layout->addWidget(tvreport, 1);
    layout->addLayout(buttons);
    resize(640, 460);

    // Closing this way leaves chosenItem empty, which tells the opener that nothing was picked.
    connect(butclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvreport, &QTreeWidget::itemDoubleClicked, this, &Tfrm_complete::tvreportDblClick);
    // Runs last because it writes both the tree and the summary label, which must already exist.
    fill(reports);
}

void Tfrm_complete::fill(const QList<ApplicantReport>& reports) {
    const auto applicantLine = [](const ApplicantReport& report) {
        return report.name + QStringLiteral("(") + report.card + QStringLiteral(")");
    };
    // Counted only in the first pass, so 5 reports with 3 complete give "共5人：资料完整3人，不完整2人".
    int complete = 0;
    // Complete applicants first, one line each.
    for (const ApplicantReport& report : reports) {
        if (!report.complete())
            continue;
        ++complete;
        new QTreeWidgetItem(tvreport, {applicantLine(report), QStringLiteral("完整")});
    }
    for (const ApplicantReport& report : reports) {
        if (report.complete())
            continue;
        auto* applicant = new QTreeWidgetItem(
            tvreport, {applicantLine(report), QStringLiteral("缺%1项").arg(report.missing.size())});
        applicant->setForeground(1, QColor(Qt::darkRed));
        for (const Item& item : report.missing) {
            auto* line = new QTreeWidgetItem(applicant, {item.page, item.text});
            // The index is taken before the append, so it equals the position the pair gets: the
            // first missing item is 0, the next 1.
            line->setData(0, ItemRole, int(items_.size()));
            items_.append({report.id, item});
        }
        applicant->setExpanded(true);
    }
    labsummary->setText(QStringLiteral("共%1人：资料完整%2人，不完整%3人。")
                            .arg(reports.size())
                            .arg(complete)
                            .arg(reports.size() - complete));
}

void Tfrm_complete::tvreportDblClick(QTreeWidgetItem* item, int) {
    // Applicant lines carry no ItemRole data and fail the isValid test. When canJump is false, a
    // double click does nothing and the dialog stays open.
    if (!canJump_ || !item || !item->data(0, ItemRole).isValid())
        return;
    // first is the applicant's identifier, second the missing item, as fill appended them.
    const auto& [applicant, missing] = items_.at(item->data(0, ItemRole).toInt());
    chosen_ = missing;
    chosenApplicant_ = applicant;
    accept();
}
