#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "Helpers.h"
#include "Prompter.h"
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
#include <QFileInfo>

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
    // A local database of an earlier version gets the columns this version stores.
    if (SystemInfo.DbKind == TDbKind::Access && QFileInfo::exists(SystemInfo.DbPath)) {
        try {
            AddLocalColumns(SystemInfo.DbPath);
        } catch (const DatabaseError& error) {
            AskBox(QStringLiteral("数据库“%1”无法更新到本版本：%2")
                       .arg(SystemInfo.DbPath, error.message()),
                   QStringLiteral("提示信息"), BoxFlags::Ok);
        }
    }
    mainWindow.show();
    const int result = QApplication::exec();
    SetPrompter(nullptr);
    return result;
}
