#pragma once

#include "WorkProgress.h"

#include <QString>
#include <functional>

class QWidget;

// Runs a long operation on a worker thread while a progress dialog (object name
// "frm_progress", modal to the parent window) shows its stage and count and offers the
// button "取消", which asks the work to stop (see WorkProgress). The window stays responsive
// meanwhile. Returns when the work has ended; what the work raised is raised again here, on
// the calling thread. The work must not show windows; it may open connections of its own.
void RunWithProgress(QWidget* parent, const QString& title,
                     const std::function<void(WorkProgress&)>& work);
