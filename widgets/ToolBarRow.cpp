/*
 * Builds tool bar buttons and lines them up. MakeToolButton gives each button its name, caption,
 * tool tip and a 20-by-20 standard style icon above the caption. ToolBarRow::addButton then takes
 * away its focus, gives it the row's shared minimum width and appends it to the row.
 */
#include "ToolBarRow.h"

QToolButton* MakeToolButton(QWidget* bar, const QString& name, const QString& caption,
                            const QString& hint, QStyle::StandardPixmap icon) {
    auto* button = Named(new QToolButton(bar), name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

ToolBarRow::ToolBarRow(QWidget* parent, int buttonMinimumWidth)
    : QWidget(parent), row_(new QHBoxLayout(this)), buttonMinimumWidth_(buttonMinimumWidth) {
    setObjectName(QStringLiteral("ToolBar1"));
    // Only two pixels above and below and no spacing, so the buttons sit edge to edge.
    row_->setContentsMargins(0, 2, 0, 2);
    row_->setSpacing(0);
}

QToolButton* ToolBarRow::addButton(const QString& name, const QString& caption, const QString& hint,
                                   QStyle::StandardPixmap icon) {
    QToolButton* button = MakeToolButton(this, name, caption, hint, icon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(buttonMinimumWidth_);
    row_->addWidget(button);
    return button;
}
