/*
 * Shared helpers for the whole program: settings kept through QSettings, number and date
 * conversions that raise ConversionError on bad text, and GBK byte measurement used to wrap text
 * into fixed-width lines. The file also holds a byte substitution over an alphabet and folder and
 * program-path utilities. The date helpers go between the compact stored form of eight digits and
 * the dashed form, both through parseDashedDate, and the text helpers all measure width in GBK
 * bytes through GbkBytes.
 */
#include "Helpers.h"

#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>
#include <algorithm>

// The message is stored as UTF-8 through toStdString, and message() reads it back from what().
ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString ConversionError::message() const {
    return QString::fromStdString(what());
}

namespace {

QString shortDateFormat = QStringLiteral("yyyy-MM-dd");

// Parses year-month-day joined by '-' the way the short-date format reads them: one or
// more digits per part.
QDate parseDashedDate(const QString& text) {
    // Needs exactly three parts that are all integers and form a real date; for example,
    // "2024-2-30" throws.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() == 3) {
        bool okY = false, okM = false, okD = false;
        const int y = parts[0].trimmed().toInt(&okY);
        const int m = parts[1].trimmed().toInt(&okM);
        const int d = parts[2].trimmed().toInt(&okD);
        const QDate date(y, m, d);
        if (okY && okM && okD && date.isValid())
            return date;
    }
    throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

bool startsCompact(const QString& text) {
    // Text with no dash, or with a dash before its fifth character, counts as compact: "20240305"
    // does, while "2024-03-05" does not.
    const int dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 || dash < 4;
}

// Byte width of each character of text in GBK; a surrogate pair is one character.
int gbkWidth(QStringView character) {
    return int(GbkBytes(character.toString()).size());
}

} // namespace

QString ReadSetting(const QString& appKey, const QString& section, const QString& name,
                    const QString& defaultValue) {
    QSettings settings(appKey, section);
    const QVariant value = settings.value(name);
    // A name that has never been written gives defaultValue; one that is stored gives its text.
    return value.isValid() ? value.toString() : defaultValue;
}

void WriteSetting(const QString& appKey, const QString& section, const QString& name,
                  const QString& value) {
    QSettings settings(appKey, section);
    settings.setValue(name, value);
}

QString PickStr(bool flag, const QString& a, const QString& b) {
    return flag ? a : b;
}

QString RepeatStr(const QString& text, int count) {
    return count > 0 ? text.repeated(count) : QString();
}

double ZeroIfTiny(double value) {
    // Values closer to zero than 1e-8 become exactly 0; for example, 0.1 + 0.2 - 0.3, about
    // 5.5e-17, gives 0.
    return qAbs(value) < 1e-8 ? 0.0 : value;
}

int CountOccurrences(const QString& text, const QString& part) {
    const QByteArray t = GbkBytes(text.trimmed());
    const QByteArray p = GbkBytes(part.trimmed());
    if (t.isEmpty() || p.isEmpty() || t.size() < p.size())
        return 0;
    int count = 0;
    // The next search starts one byte after each match, so matches may overlap: "aaa" holds "aa"
    // twice.
    for (qsizetype at = t.indexOf(p); at >= 0; at = t.indexOf(p, at + 1))
        ++count;
    return count;
}

double ParseAmount(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    // An empty text counts as 0 and commas are dropped, so "1,234.5" gives 1234.5. The error
    // message quotes the text as it was passed in.
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

int ParseCount(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    t.remove(QLatin1Char(','));
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString NewRecordId() {
    // 32 upper-case hex digits, with no braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void SetShortDateFormat() {
    shortDateFormat = QStringLiteral("yyyy-MM-dd");
}

QString ShortDateFormat() {
    return shortDateFormat;
}

QDate DateFromText(const QString& stored) {
    const QString t = stored.trimmed();
    // Empty or all-zero text gives today's date. Any other text is read as four, two and two
    // characters joined by dashes, so "20240305" gives 5 March 2024.
    if (t.isEmpty() || t == QLatin1String("00000000") || t == QLatin1String("0000-00-00"))
        return QDate::currentDate();
    return parseDashedDate(t.mid(0, 4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') +
                           t.mid(6, 2));
}

QString ShownDate(const QString& stored) {
    const QString t = stored.trimmed();
    // All-zero dates are shown empty. Text that cannot be read as a date is shown trimmed as it
    // is, instead of raising an error.
    if (t == QLatin1String("00000000") || t == QLatin1String("0000-00-00"))
        return {};
    try {
        return DashedDate(stored);
    } catch (const ConversionError&) {
        return stored.trimmed();
    }
}

QString DashedDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    // Compact text is only cut into the 4-2-2 form, so "20240305" becomes "2024-03-05". Dashed
    // text is parsed and written with two-digit month and day, so "2024-3-5" becomes "2024-03-05".
    if (startsCompact(t))
        return t.mid(0, 4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') + t.mid(6, 2);
    return parseDashedDate(t).toString(QStringLiteral("yyyy-MM-dd"));
}

QString CompactDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || startsCompact(t))
        return t;
    return parseDashedDate(t).toString(QStringLiteral("yyyyMMdd"));
}

QByteArray GbkBytes(const QString& text) {
    // One converter per thread: opening it costs more than encoding a line of text.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString FromGbkBytes(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int GbkLength(const QString& text) {
    // A character below 0x80 is one byte in GBK, so plain ASCII needs no converter.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? int(text.size()) : int(GbkBytes(text).size());
}

int LineCount(const QString& text, int width) {
    // The width counts double-byte characters, so a line holds 2 × width bytes. For example, width
    // 10 with 45 bytes of text gives 2 full lines plus 1, which is 3.
    const int lineBytes = 2 * width;
    const int length = GbkLength(text);
    if (text.trimmed().isEmpty() || length <= lineBytes || lineBytes <= 0)
        return 1;
    return length / lineBytes + (length % lineBytes ? 1 : 0);
}

QString PadLines(const QString& text, int lineCount, int width) {
    // Adds one carriage return for each line the text falls short of lineCount; a text already
    // that long or longer gets none.
    return text.trimmed() + RepeatStr(QStringLiteral("\r"), lineCount - LineCount(text, width));
}

void WrapText(const QString& text, int width, int& lineCount, QString& result) {
    const QString s = text.trimmed();
    lineCount = 1;
    result = s;
    if (s.isEmpty() || GbkLength(s) <= 2 * width || width <= 0)
        return;

    // Split into lines of at most limit bytes; a double-byte character that would straddle
    // the limit starts the next line instead.
    result.clear();
    // The first line holds 2 × width bytes after four spaces of indent; each later line holds 2
    // more bytes after a single space. For example, width 2 and five double-byte characters give "
    // " plus 2 characters, then " " plus 3 characters, so lineCount becomes 2.
    qsizetype pos = 0;
    int limit = 2 * width;
    bool first = true;
    while (pos < s.size()) {
        int bytes = 0;
        qsizetype end = pos;
        while (end < s.size()) {
            // A surrogate pair is measured and moved past as one character.
            const qsizetype step = s.at(end).isHighSurrogate() && end + 1 < s.size() ? 2 : 1;
            const int w = gbkWidth(QStringView(s).mid(end, step));
            if (bytes + w > limit)
                break;
            bytes += w;
            end += step;
        }
        if (end == pos) // a single character wider than the line: take it alone
            end = pos + 1;
        const QString line = s.mid(pos, end - pos);
        if (first) {
            result += QStringLiteral("    ") + line + QStringLiteral("\r\n\r\n");
            first = false;
            limit = 2 * width + 2;
        } else {
            ++lineCount;
            result += QStringLiteral(" ") + line + QStringLiteral("\r\n\r\n");
        }
        pos = end;
    }
}

QByteArray SubstituteBytes(const QByteArray& text, const QByteArray& alphabet) {
    QByteArray s = text;
    const qsizetype n = alphabet.size();
    // At 1-based position i, a byte found at 1-based index j of an alphabet of length n becomes
    // the alphabet's byte at n − ((2i + j) mod n), which always lies between 1 and n. For example,
    // alphabet "ABC" and text "B" give i = 1, j = 2 and (2 + 2) mod 3 = 1, so position 2 and "B".
    // A byte not in the alphabet, or any byte when the alphabet is empty, becomes '0'.
    for (qsizetype i = 1; i <= s.size(); ++i) {
        const qsizetype j = n ? alphabet.indexOf(s[i - 1]) + 1 : 0;
        if (j == 0) {
            s[i - 1] = '0';
            continue;
        }
        const qsizetype position = n - ((2 * i + j) % n);
        s[i - 1] = alphabet[position - 1];
    }
    // The result is then upper-cased for ASCII letters only.
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return s;
}

QString EscapeQuotes(const QString& text) {
    QString result = text;
    // Each ASCII apostrophe becomes U+2019, so the result holds none.
    return result.replace(QLatin1Char('\''), QChar(0x2019));
}

QString SubstituteChars(const QString& text, const QString& alphabet) {
    return FromGbkBytes(SubstituteBytes(GbkBytes(text), GbkBytes(alphabet)));
}

bool RemoveFolder(const QString& path) {
    QDir dir(path);
    return !path.isEmpty() && dir.exists() && dir.removeRecursively();
}

bool EnsureFolder(const QString& path, bool removeFirst) {
    // With removeFirst, an existing folder is removed and the result is whether that worked. A
    // missing folder is made one level deep with mkdir.
    if (QDir(path).exists())
        return removeFirst ? RemoveFolder(path) : true;
    return QDir().mkdir(path);
}

bool NumericTextAccepted(const QString& text, bool allowMinus, int decimals) {
    // For example, allowMinus with 2 decimals gives ^-?\d*(\.\d{0,2})?$, which accepts "", "-" and
    // "12.", and refuses "1.234".
    QString pattern = allowMinus ? QStringLiteral("^-?\\d*") : QStringLiteral("^\\d*");
    if (decimals > 0)
        pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(decimals);
    return QRegularExpression(pattern + QLatin1Char('$')).match(text).hasMatch();
}

bool NumericKeyAccepted(const QString& text, int caret, bool allowMinus, int decimals, QChar key) {
    // Enter (13) and backspace (8) are always let through; any other key is judged by the text it
    // would give at the caret.
    if (key == QChar(13) || key == QChar(8))
        return true;
    return NumericTextAccepted(text.left(caret) + key + text.mid(caret), allowMinus, decimals);
}

QString ProgramFile(const QString& relative) {
    // Each component is added to SystemInfo.AppPath as it stands, with '/' only between
    // components.
    QString path = SystemInfo.AppPath;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString component = parts[i];
        const QDir dir(path);
        // When the exact name is missing from an existing folder, the entry that matches it
        // ignoring case is taken; for example, "Forms" finds "forms". If nothing matches, the name
        // stays as it was given.
        if (dir.exists() && !QFileInfo::exists(dir.filePath(component))) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(component, Qt::CaseInsensitive) == 0) {
                    component = entry;
                    break;
                }
            }
        }
        path += component;
        if (i + 1 < parts.size())
            path += QLatin1Char('/');
    }
    return path;
}
