#include "DatabaseSchema.h"
#include "Helpers.h"
#include "SystemInfo.h"
#include "ToolkitTranslations.h"
#include "WidgetPrompter.h"
#include "WorkWindows.h"
#include "frmEdit.h"
#include "frmcointrod.h"
#include "frmdataoutorin.h"
#include "frmgrzl.h"
#include "frmmain.h"
#include "frmps.h"
#include "frmsingle.h"
#include "frmyhgl.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    SetShortDateFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    LoadToolkitTranslations(app);
    WidgetPrompter prompter;
    SetPrompter(&prompter);
    RegisterWorkWindow(QStringLiteral("Tfrm_dataoutOrin"), &OpenModal<Tfrm_dataoutOrin>);
    RegisterWorkWindow(QStringLiteral("Tfrm_grzl"), &OpenModal<Tfrm_grzl>);
    RegisterWorkWindow(QStringLiteral("Tfrm_Edit"), &OpenModal<Tfrm_Edit>);
    RegisterWorkWindow(QStringLiteral("Tfrm_single"), &OpenModal<Tfrm_single>);
    RegisterWorkWindow(QStringLiteral("Tfrm_ps"), &OpenModal<Tfrm_ps>);
    RegisterWorkWindow(QStringLiteral("Tfrm_cointrod"), &OpenModal<Tfrm_cointrod>);
    RegisterWorkWindow(QStringLiteral("Tfrm_yhgl"), &OpenModal<Tfrm_yhgl>);

    Tfrm_main mainWindow(QApplication::applicationDirPath());
    UpgradeLocalDatabase();
    mainWindow.show();
    const int result = QApplication::exec();
    SetPrompter(nullptr);
    return result;
}
