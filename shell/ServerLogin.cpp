#include "ServerLogin.h"

#include "AdoDbCustom.h"
#include "DatabaseSchema.h"
#include "RecordSetCustom.h"
#include "SystemInfo.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace {

constexpr int ReachTimeoutMs = 5000;

// Whether something answers where the server should be: a connection to its port, or for a
// server on this computer given by its socket folder, the socket file.
ServerRefusal probeServer(const ServerAccount& account) {
    if (account.server.startsWith(QLatin1Char('/'))) {
        const QString socket = account.server + QStringLiteral("/.s.PGSQL.") + account.port;
        return QFileInfo::exists(socket) ? ServerRefusal::None : ServerRefusal::Unreachable;
    }
    QTcpSocket socket;
    socket.connectToHost(account.server, quint16(account.port.toUInt()));
    if (socket.waitForConnected(ReachTimeoutMs))
        return ServerRefusal::None;
    return socket.error() == QAbstractSocket::HostNotFoundError ? ServerRefusal::HostNotFound
                                                                : ServerRefusal::Unreachable;
}

QString refusalMessage(ServerRefusal refusal, const ServerAccount& account,
                       const QString& serverText) {
    switch (refusal) {
    case ServerRefusal::None:
        return QString();
    case ServerRefusal::HostNotFound:
        return QStringLiteral("找不到服务器“%1”，请检查服务器地址。").arg(account.server);
    case ServerRefusal::Unreachable:
        return QStringLiteral("无法连接到服务器“%1”的端口%2。\n请检查服务器地址和端口，"
                              "并确认数据库服务器已启动、网络畅通。")
            .arg(account.server, account.port);
    case ServerRefusal::WrongPassword:
        return QStringLiteral("用户名或口令不正确，服务器拒绝登录。");
    case ServerRefusal::HostNotAllowed:
        return QStringLiteral(
                   "服务器不允许本机登录，请服务器管理员在 pg_hba.conf 中允许本机的地址。"
                   "\n\n服务器的回答：%1")
            .arg(serverText);
    case ServerRefusal::NoDatabase:
        return QStringLiteral("服务器上没有数据库“%1”，请检查数据库名。").arg(account.database);
    case ServerRefusal::Other:
        break;
    }
    return QStringLiteral("无法登录数据库服务器：%1").arg(serverText);
}

} // namespace

ServerRefusal ClassifyServerRefusal(const QString& text, const QString& database) {
    const auto has = [&text](const QString& part) {
        return text.contains(part, Qt::CaseInsensitive);
    };
    if (has(QStringLiteral("pg_hba.conf")))
        return ServerRefusal::HostNotAllowed;
    if (has(QStringLiteral("authentication failed")) || has(QStringLiteral("认证失败")) ||
        has(QStringLiteral("no password supplied")) ||
        (has(QStringLiteral("role \"")) && has(QStringLiteral("does not exist"))) ||
        (has(QStringLiteral("角色 \"")) && has(QStringLiteral("不存在"))))
        return ServerRefusal::WrongPassword;
    if (has(QStringLiteral("database \"%1\" does not exist").arg(database)) ||
        has(QStringLiteral("数据库 \"%1\" 不存在").arg(database)))
        return ServerRefusal::NoDatabase;
    return ServerRefusal::Other;
}

ServerLoginResult LogInToServer(const ServerAccount& account, const QString& password) {
    if (const ServerRefusal unreached = probeServer(account); unreached != ServerRefusal::None)
        return {unreached, refusalMessage(unreached, account, QString())};

    const Tsysteminfo before = SystemInfo;
    SystemInfo.DbKind = TDbKind::PostgreSQL;
    SystemInfo.Server = account.server;
    SystemInfo.Port = account.port;
    SystemInfo.DbUser = account.user;
    SystemInfo.DbPassword = password;
    SystemInfo.DbPath = account.database;
    try {
        {
            // The login itself, on a database that may still be empty.
            TDbConnect connection;
            connection.SetRequireProgramTables(false);
            OpenLocalDatabase(connection);
        }
        // An empty database gets the program's tables, an older one what it lacks; a failure
        // there has been said, and the database is then refused below when it has no tables.
        UpgradeLocalDatabase();
        TDbConnect connection;
        OpenLocalDatabase(connection);
    } catch (const DatabaseError& error) {
        SystemInfo = before;
        // What the server said is shown as it stands, except the password.
        QString said = error.message();
        if (!password.isEmpty())
            said.replace(password, QStringLiteral("******"));
        const ServerRefusal refusal = ClassifyServerRefusal(said, account.database);
        if (refusal == ServerRefusal::WrongPassword && password.isEmpty())
            return {refusal,
                    QStringLiteral("服务器要求口令，请输入用户“%1”的口令。").arg(account.user)};
        return {refusal, refusalMessage(refusal, account, said)};
    }
    return {};
}
