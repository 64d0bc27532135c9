#include "AdoDbCustom.h"
#include "DatabaseError.h"
#include "DatabaseSchema.h"
#include "Helpers.h"
#include "KeychainPasswordStore.h"
#include "ProgramLocations.h"
#include "RecordSetCustom.h"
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
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <optional>

namespace {

// Where the program's files and its database are for this start; a per-user database is
// created on first start. Empty when the database cannot be made; the cause has been said.
std::optional<ProgramLocations> locateAndPrepare() {
    const QString executableDir = QApplication::applicationDirPath();
    const ProgramLocations locations = LocateProgram(
        executableDir, QDir(executableDir).filePath(QStringLiteral(LEDGEREV_DATA_FROM_BIN)),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    try {
        PrepareDatabase(locations);
    } catch (const DatabaseError& error) {
        AskBox(error.message(), ApplicationTitle, BoxFlags::Ok);
        return std::nullopt;
    }
    return locations;
}

// --check: the main window is up; say where the database is and that it can be read.
int reportCheck(const Tfrm_main& window) {
    QTextStream out(stdout);
    out << "数据库：" << QDir::toNativeSeparators(SystemInfo.DbPath) << Qt::endl;
    if (!window.isVisible()) {
        out << "主窗口没有显示。" << Qt::endl;
        return 1;
    }
    try {
        TDbConnect connection;
        OpenLocalDatabase(connection);
        const TDataPacket areas = connection.Query(QStringLiteral("select count(*) from t_area"));
        out << "地区代码：" << areas.rows.value(0).value(0).toInt() << "条" << Qt::endl;
    } catch (const DatabaseError& error) {
        out << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    SetShortDateFormat();
    QApplication app(argc, argv);
    // The name in paths (the user's data folder) and for the desktop; every caption ends in
    // the display name.
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationDisplayName(ApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("tessarine"));
    LoadToolkitTranslations(app);
    // Calendars and other toolkit texts name months and days in Chinese whatever the
    // system's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    QCommandLineParser parser;
    parser.setApplicationDescription(ApplicationTitle);
    parser.addHelpOption();
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("显示主窗口后即退出，并给出数据库的位置。"));
    parser.addOption(check);
    parser.process(app);
    const bool checking = parser.isSet(check);

    // A check asks nothing: its messages go to the error output.
    WidgetPrompter prompter;
    if (!checking)
        SetPrompter(&prompter);
    // The passwords of server logins are kept in the desktop's password store.
    KeychainPasswordStore passwords;
    SetPasswordStore(&passwords);
    RegisterWorkWindow(QStringLiteral("Tfrm_dataoutOrin"), &OpenModal<Tfrm_dataoutOrin>);
    RegisterWorkWindow(QStringLiteral("Tfrm_grzl"), &OpenModal<Tfrm_grzl>);
    RegisterWorkWindow(QStringLiteral("Tfrm_Edit"), &OpenModal<Tfrm_Edit>);
    RegisterWorkWindow(QStringLiteral("Tfrm_single"), &OpenModal<Tfrm_single>);
    RegisterWorkWindow(QStringLiteral("Tfrm_ps"), &OpenModal<Tfrm_ps>);
    RegisterWorkWindow(QStringLiteral("Tfrm_cointrod"), &OpenModal<Tfrm_cointrod>);
    RegisterWorkWindow(QStringLiteral("Tfrm_yhgl"), &OpenModal<Tfrm_yhgl>);

    const std::optional<ProgramLocations> locations = locateAndPrepare();
    if (!locations) {
        SetPasswordStore(nullptr);
        SetPrompter(nullptr);
        return 1;
    }
    Tfrm_main mainWindow(locations->programFolder, locations->databaseFile);
    UpgradeLocalDatabase();
    mainWindow.show();
    const int result = checking ? reportCheck(mainWindow) : QApplication::exec();
    SetPasswordStore(nullptr);
    SetPrompter(nullptr);
    return result;
}
