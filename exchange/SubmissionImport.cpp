#include "SubmissionImport.h"

#include "DatabaseError.h"
#include "RecordSetCustom.h"
#include "Statements.h"
#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace SubmissionImport {

namespace {

const QString Invalid = QStringLiteral("文件不合法，不能导入!");
const QByteArray DatabaseHeader("SQLite format 3\0", 16);

QString refusal(const QString& reason) {
    return Invalid + QLatin1Char('\n') + reason.simplified();
}

quint32 bigEndian(const QByteArray& bytes, qsizetype offset, qsizetype size) {
    quint32 value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Why the file cannot be a whole database, judged from its header; empty when it can. A
// file shorter than the pages its header counts has lost its end, which the engine's own
// check does not always see (it reads missing bytes as zeros).
QString headerProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件：%1").arg(file.errorString());
    if (file.size() == 0)
        return QStringLiteral("文件是空的。");
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(DatabaseHeader))
        return QStringLiteral("文件不是数据库文件。");
    const quint32 storedPageSize = bigEndian(header, 16, 2);
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("文件已损坏：页面大小无效。");
    // The page count of the header is valid when written by the same change as the header.
    const bool countValid = bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    const qint64 pageCount = bigEndian(header, 28, 4);
    if (file.size() % pageSize != 0 || (countValid && file.size() < pageSize * pageCount))
        return QStringLiteral("文件不完整（缺少末尾的数据）。");
    return QString();
}

// Why the open database is damaged; empty when it is whole.
QString damage(TDbConnect& file) {
    const QString first =
        file.Query(QStringLiteral("pragma quick_check")).rows.value(0).value(0).toString();
    return first == QStringLiteral("ok") ? QString() : QStringLiteral("文件已损坏：%1").arg(first);
}

QString structureProblem(const QStringList& missing) {
    QStringList tables;
    QStringList columns;
    for (const QString& name : missing)
        (name.contains(QLatin1Char('.')) ? columns : tables).append(name);
    if (!tables.isEmpty())
        return QStringLiteral("文件缺少数据表：%1。").arg(tables.join(QStringLiteral("、")));
    return QStringLiteral("文件缺少字段：%1。").arg(columns.join(QStringLiteral("、")));
}

struct Listed {
    QString id;
    QString name;
    QString cardId;
};

// The applicants of the year in t_grzl, by name; an identifier listed twice counts once.
QList<Listed> listApplicants(TDbConnect& connection, const QString& year) {
    const TDataPacket packet =
        connection.Query(SelectSql(QStringLiteral("f_id,f_name,f_cardid"), QStringLiteral("t_grzl"),
                                   QStringLiteral(" and f_year=") + QuotedValue(year) +
                                       QStringLiteral(" order by f_name,f_id")));
    QList<Listed> listed;
    QSet<QString> seen;
    for (const QList<QVariant>& row : packet.rows) {
        const QString id = row.at(0).toString();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        listed.append({id, row.at(1).toString(), row.at(2).toString()});
    }
    return listed;
}

bool hasRows(const ApplicantTables::Applicant& applicant) {
    return std::any_of(applicant.tables.begin(), applicant.tables.end(),
                       [](const ApplicantTables::TableRows& t) { return !t.rows.isEmpty(); });
}

// Sets the candidate's state against the local database.
void classify(Candidate& candidate, TDbConnect& local, const QList<Listed>& localApplicants) {
    const ApplicantTables::Applicant stored =
        ApplicantTables::Read(local, candidate.rows.id, candidate.rows.year);
    if (hasRows(stored)) {
        candidate.differingTables = ApplicantTables::DifferingTables(stored, candidate.rows);
        candidate.state = candidate.differingTables.isEmpty() ? State::Identical : State::Differs;
        return;
    }
    const QString card = candidate.cardId.trimmed();
    if (!card.isEmpty()) {
        for (const Listed& other : localApplicants) {
            if (other.cardId.trimmed().compare(card, Qt::CaseInsensitive) == 0) {
                candidate.state = State::SameCard;
                candidate.localId = other.id;
                candidate.localName = other.name;
                return;
            }
        }
    }
    candidate.state = State::New;
}

} // namespace

Reading ReadSubmission(const QString& path, const QString& year) {
    Reading reading;
    if (const QString problem = headerProblem(path); !problem.isEmpty()) {
        reading.refusal = refusal(problem);
        return reading;
    }
    try {
        QList<Candidate> candidates;
        {
            TDbConnect file;
            file.SetReadOnly(true);
            file.SetConnectionString(BuildConnectionString(TDbKind::Access, path));
            try {
                file.Open();
            } catch (const DatabaseError& error) {
                reading.refusal = refusal(error.message());
                return reading;
            }
            if (const QString problem = damage(file); !problem.isEmpty()) {
                reading.refusal = refusal(problem);
                return reading;
            }
            if (const QStringList missing = ApplicantTables::MissingStructure(file);
                !missing.isEmpty()) {
                reading.refusal = refusal(structureProblem(missing));
                return reading;
            }
            for (const Listed& applicant : listApplicants(file, year)) {
                Candidate candidate;
                candidate.name = applicant.name;
                candidate.cardId = applicant.cardId;
                candidate.rows = ApplicantTables::Read(file, applicant.id, year);
                candidates.append(std::move(candidate));
            }
        }
        if (candidates.isEmpty()) {
            reading.refusal = refusal(QStringLiteral("文件中没有%1年度的人员。").arg(year));
            return reading;
        }

        TDbConnect local;
        local.SetReadOnly(true);
        OpenLocalDatabase(local);
        const QList<Listed> localApplicants = listApplicants(local, year);
        for (Candidate& candidate : candidates)
            classify(candidate, local, localApplicants);
        reading.candidates = std::move(candidates);
    } catch (const DatabaseError& error) {
        reading.refusal = refusal(error.message());
    }
    return reading;
}

QString BackupPath(const QString& databasePath, const QDateTime& when) {
    const QFileInfo database(databasePath);
    const QString stem = database.absolutePath() + QLatin1Char('/') + database.completeBaseName() +
                         when.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.mdb").arg(n);
    return path;
}

Outcome Merge(const QList<Candidate>& candidates, const QList<bool>& take) {
    Outcome outcome;
    QList<const Candidate*> taken;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates.at(i);
        if (candidate.state != State::Identical && take.value(i))
            taken.append(&candidate);
        else
            ++outcome.kept;
    }
    if (taken.isEmpty())
        return outcome;

    TDbConnect local;
    OpenLocalDatabase(local);
    const QString backup = BackupPath(SystemInfo.DbPath, QDateTime::currentDateTime());
    local.Execute(QStringLiteral("vacuum into ") + QuotedValue(backup));
    local.BeginUnlessInContext();
    for (const Candidate* candidate : std::as_const(taken)) {
        const QStringList replaced =
            candidate->state == State::SameCard ? QStringList{candidate->localId} : QStringList();
        ApplicantTables::Replace(local, replaced, candidate->rows);
        ++(candidate->state == State::New ? outcome.added : outcome.replaced);
    }
    local.CommitUnlessInContext();
    outcome.backupPath = backup;
    return outcome;
}

QString SuccessText(const Outcome& outcome) {
    QString text = QStringLiteral("数据导入成功!\n新增%1人，替换%2人，保留本地%3人。")
                       .arg(outcome.added)
                       .arg(outcome.replaced)
                       .arg(outcome.kept);
    if (!outcome.backupPath.isEmpty())
        text += QStringLiteral("\n导入前的数据库已备份为：%1")
                    .arg(QDir::toNativeSeparators(outcome.backupPath));
    return text;
}

QString TableCaption(const QString& table) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("t_grzl"), QStringLiteral("基本情况")},
        {QStringLiteral("t_cointrod"), QStringLiteral("单位简介")},
        {QStringLiteral("t_edu"), QStringLiteral("学历")},
        {QStringLiteral("t_bursar"), QStringLiteral("工作经历")},
        {QStringLiteral("t_award"), QStringLiteral("获奖情况")},
        {QStringLiteral("t_art"), QStringLiteral("论文著作")},
        {QStringLiteral("t_kjal"), QStringLiteral("会计案例")},
        {QStringLiteral("t_checkyear"), QStringLiteral("年度考核")},
        {QStringLiteral("t_grzlother"), QStringLiteral("评审表信息")},
        {QStringLiteral("t_ksdb"), QStringLiteral("考试情况")},
        {QStringLiteral("t_lwjl"), QStringLiteral("论文交流")},
        {QStringLiteral("t_rzqyj"), QStringLiteral("任职前业绩")},
        {QStringLiteral("t_rzhyja"), QStringLiteral("任职后业绩一")},
        {QStringLiteral("t_rzhyjb"), QStringLiteral("任职后业绩二")},
        {QStringLiteral("t_study"), QStringLiteral("学习培训")},
    };
    return captions.value(table.toLower(), table);
}

QString StateText(const Candidate& candidate) {
    switch (candidate.state) {
    case State::New:
        return QStringLiteral("新增");
    case State::Identical:
        return QStringLiteral("与本地相同");
    case State::Differs: {
        QStringList captions;
        for (const QString& table : candidate.differingTables)
            captions.append(TableCaption(table));
        return QStringLiteral("与本地不同：%1").arg(captions.join(QStringLiteral("、")));
    }
    case State::SameCard:
        return QStringLiteral("身份证号与本地“%1”相同（重复录入）").arg(candidate.localName);
    }
    return QString();
}

} // namespace SubmissionImport
