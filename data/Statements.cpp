#include "Statements.h"

#include "DatabaseError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// Encloses a value that is not a number. ValidText removes it from every text, so no value
// can carry it into a statement.
constexpr QChar NotNumberMark(0x0000);

const QRegularExpression& numberPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return pattern;
}

// Calls visit(position) for every character that stands outside a single-quoted literal.
template <typename Visit> void forEachUnquoted(const QString& text, Visit visit) {
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\'')) {
            // A doubled apostrophe inside a literal closes and reopens it: the net effect
            // of toggling twice is the same.
            quoted = !quoted;
            continue;
        }
        if (!quoted)
            visit(i);
    }
}

} // namespace

QString SelectSql(const QString& columns, const QString& table, const QString& condition) {
    return QStringLiteral("select %1 from %2 where 1=1 %3").arg(columns, table, condition);
}

QString InsertSql(const QString& table, const QString& columns, const QString& values) {
    return QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns, values);
}

QString UpdateSql(const QString& table, const QString& assignments, const QString& condition) {
    return QStringLiteral("update %1 set %2 where 1=1 %3").arg(table, assignments, condition);
}

QString DeleteSql(const QString& table, const QString& condition) {
    return QStringLiteral("delete from %1 where 1=1 %2").arg(table, condition);
}

QString ValidText(const QString& text) {
    const auto invalid = [&text](qsizetype i) {
        const QChar c = text.at(i);
        if (c.isNull() || c.unicode() >= 0xFFFE)
            return true;
        if (c.isHighSurrogate())
            return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
        if (c.isLowSurrogate())
            return i == 0 || !text.at(i - 1).isHighSurrogate();
        return false;
    };
    qsizetype first = 0;
    while (first < text.size() && !invalid(first))
        ++first;
    if (first == text.size())
        return text;
    QString valid = text.left(first);
    valid.reserve(text.size());
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!invalid(i))
            valid.append(text.at(i));
        else if (!text.at(i).isNull())
            valid.append(QChar::ReplacementCharacter);
    }
    return valid;
}

QString QuotedValue(const QString& text) {
    QString inner = ValidText(text);
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString BareNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (numberPattern().match(trimmed).hasMatch())
        return trimmed;
    return NotNumberMark + ValidText(text) + NotNumberMark;
}

QString BareNumber(qint64 number) {
    return QString::number(number);
}

QString BareNumber(double number) {
    // Infinite and undefined values give texts that are no numbers and so are refused.
    return BareNumber(QString::number(number, 'g', QLocale::FloatingPointShortest));
}

namespace {

// The statement's words outside quoted values put in the server's terms.
QString serverStatement(const QString& statement) {
    // Matching runs on a copy whose quoted values are blanked, so nothing a user typed is
    // ever rewritten.
    QString unquoted = statement;
    bool quoted = false;
    for (QChar& c : unquoted) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (quoted) {
            c = QLatin1Char(' ');
        }
    }
    struct Rewrite {
        QRegularExpression pattern;
        QString replacement;
        bool ignoresConflicts = false; // the statement then ends "on conflict do nothing"
    };
    static const Rewrite rewrites[] = {
        {QRegularExpression(QStringLiteral("\\btemp\\s*\\.\\s*"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("pg_temp.")},
        {QRegularExpression(QStringLiteral("\\s+collate\\s+nocase\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QString()},
        {QRegularExpression(QStringLiteral("\\bifnull\\s*\\("),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("coalesce(")},
        {QRegularExpression(QStringLiteral("^\\s*insert\\s+or\\s+ignore\\s+into\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("insert into"), true},
    };
    // The file's engine runs one statement at a time; the server would run every one a text
    // holds, so a text holding more is refused as the file's engine refuses it.
    const qsizetype end = unquoted.lastIndexOf(QRegularExpression(QStringLiteral("[^\\s;]")));
    if (unquoted.indexOf(QLatin1Char(';')) >= 0 && unquoted.indexOf(QLatin1Char(';')) < end)
        throw DatabaseError(QStringLiteral("一次只能执行一条语句。"));
    QList<std::pair<QRegularExpressionMatch, const QString*>> found;
    bool ignoreConflicts = false;
    for (const Rewrite& rewrite : rewrites) {
        for (auto matches = rewrite.pattern.globalMatch(unquoted); matches.hasNext();) {
            found.append({matches.next(), &rewrite.replacement});
            ignoreConflicts = ignoreConflicts || rewrite.ignoresConflicts;
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.capturedStart() > b.first.capturedStart();
    });
    QString translated = statement;
    for (const auto& [match, replacement] : found)
        translated.replace(match.capturedStart(), match.capturedLength(), *replacement);
    if (ignoreConflicts)
        translated += QStringLiteral(" on conflict do nothing");
    return translated;
}

} // namespace

QString TranslateStatement(const QString& statement, SqlDialect dialect) {
    const qsizetype open = statement.indexOf(NotNumberMark);
    if (open >= 0) {
        const qsizetype close = statement.indexOf(NotNumberMark, open + 1);
        const QString value = statement.mid(open + 1, close < 0 ? -1 : close - open - 1);
        throw DatabaseError(QStringLiteral("“%1”不是有效的数字，语句未执行。").arg(value));
    }
    static const QRegularExpression deleteStar(QStringLiteral("^(\\s*delete)\\s*\\*\\s*(from\\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString translated = ValidText(statement);
    translated.replace(deleteStar, QStringLiteral("\\1 \\2"));
    return dialect == SqlDialect::Postgres ? serverStatement(translated) : translated;
}

bool SubstitutePlaceholder(QString& statement, const QString& replacement) {
    qsizetype found = -1;
    int count = 0;
    forEachUnquoted(statement, [&](qsizetype i) {
        if (statement.at(i) == QLatin1Char('%') && i + 1 < statement.size() &&
            statement.at(i + 1) == QLatin1Char('s')) {
            found = i;
            ++count;
        }
    });
    if (count != 1)
        return false;
    statement.replace(found, 2, replacement);
    return true;
}

QStringList SplitStatements(const QString& script) {
    // Comment lines go first, so what they say cannot be taken for quotes or separators.
    QStringList lines;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines.append(line);
    }
    const QString text = lines.join(QLatin1Char('\n'));

    QStringList statements;
    qsizetype start = 0;
    forEachUnquoted(text, [&](qsizetype i) {
        if (text.at(i) == QLatin1Char(';')) {
            statements.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    });
    statements.append(text.mid(start).trimmed());
    statements.removeAll(QString());
    return statements;
}
