#include "DocxPackage.h"

#include "WordDocument.h"

#include <QIODevice>
#include <libdeflate.h>
#include <limits>
#include <memory>

// The zip container as Open XML packages use it: one disk, no encryption, parts stored or
// deflated, sizes below 4 GB. The archive is read through its central directory, so sizes
// a writer left out of the local headers are found all the same.

namespace {

constexpr quint32 LocalHeaderSignature = 0x04034b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr quint32 DirectoryEndSignature = 0x06054b50;
constexpr qsizetype LocalHeaderSize = 30;
constexpr qsizetype DirectoryEntrySize = 46;
constexpr qsizetype DirectoryEndSize = 22;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;
constexpr quint16 EncryptedFlag = 0x0001;
constexpr quint16 Utf8NameFlag = 0x0800;
constexpr quint16 VersionNeeded = 20;
// 1980-01-01 00:00 in the MS-DOS form zip uses: the fixed time stamp Word itself writes.
constexpr quint16 DosTime = 0;
constexpr quint16 DosDate = (0 << 9) | (1 << 5) | 1;
// Deflate makes at most 1032 bytes of every compressed byte: a part said to be larger is
// damaged, and no room is made for it.
constexpr qsizetype MostInflatedPerByte = 1032;

[[noreturn]] void damaged() {
    throw WordError(QStringLiteral("文档已损坏，无法读取"));
}

// Little-endian fields of the archive, every read checked against its end.
class ArchiveReader {
public:
    explicit ArchiveReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool has(qsizetype at, qsizetype size) const {
        return at >= 0 && size >= 0 && at <= bytes_.size() && size <= bytes_.size() - at;
    }
    quint16 u16(qsizetype at) const {
        if (!has(at, 2))
            damaged();
        return quint16(byte(at) | byte(at + 1) << 8);
    }
    quint32 u32(qsizetype at) const {
        if (!has(at, 4))
            damaged();
        return quint32(u16(at)) | quint32(u16(at + 2)) << 16;
    }
    QByteArray slice(qsizetype at, qsizetype size) const {
        if (!has(at, size))
            damaged();
        return bytes_.mid(at, size);
    }
    // The end-of-directory record: the last one, searched back over a comment of any length.
    qsizetype directoryEnd() const {
        const qsizetype lowest = std::max<qsizetype>(0, bytes_.size() - DirectoryEndSize - 0xFFFF);
        for (qsizetype at = bytes_.size() - DirectoryEndSize; at >= lowest; --at)
            if (u32(at) == DirectoryEndSignature)
                return at;
        throw WordError(QStringLiteral("不是有效的Word文档（.docx）"));
    }

private:
    quint32 byte(qsizetype at) const { return quint8(bytes_.at(at)); }
    const QByteArray& bytes_;
};

void put16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

// Parts whose content is compressed already: deflating them again gains nothing.
bool storedAsIs(const QString& name) {
    for (const char* extension : {".jpeg", ".jpg", ".png", ".gif"})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

quint32 crcOf(const QByteArray& content) {
    return libdeflate_crc32(0, content.constData(), static_cast<size_t>(content.size()));
}

// The content of deflated bytes whose content has the given size; empty when they are damaged
// or inflate to another size.
QByteArray inflateRaw(const QByteArray& compressed, quint64 size) {
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor)
        return {};
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const libdeflate_result result = libdeflate_deflate_decompress(
        decompressor.get(), compressed.constData(), static_cast<size_t>(compressed.size()),
        out.data(), static_cast<size_t>(out.size()), nullptr);
    return result == LIBDEFLATE_SUCCESS ? out : QByteArray();
}

// Replaced parts are written once per save and read by a word processor: the fastest level
// of compression, which still shrinks a document's XML text about twenty times.
constexpr int DeflateLevel = 1;

using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

QByteArray deflateRaw(libdeflate_compressor* compressor, const QByteArray& content) {
    QByteArray out(static_cast<qsizetype>(libdeflate_deflate_compress_bound(
                       compressor, static_cast<size_t>(content.size()))),
                   Qt::Uninitialized);
    const size_t written = libdeflate_deflate_compress(compressor, content.constData(),
                                                       static_cast<size_t>(content.size()),
                                                       out.data(), static_cast<size_t>(out.size()));
    if (written == 0)
        return {};
    out.truncate(static_cast<qsizetype>(written));
    return out;
}

bool isAscii(const QByteArray& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return quint8(c) < 0x80; });
}

} // namespace

DocxPackage DocxPackage::read(QIODevice* device) {
    return fromBytes(device->readAll());
}

DocxPackage DocxPackage::fromBytes(const QByteArray& bytes) {
    const ArchiveReader archive(bytes);
    const qsizetype end = archive.directoryEnd();
    const quint16 entries = archive.u16(end + 10);
    const qsizetype directorySize = archive.u32(end + 12);
    const qsizetype directoryStart = archive.u32(end + 16);
    if (archive.u16(end + 4) != 0 || archive.u16(end + 6) != 0 || archive.u16(end + 8) != entries ||
        directoryStart > end || directorySize > end - directoryStart)
        damaged(); // several disks, or a directory that is not where the record says

    DocxPackage package;
    qsizetype at = directoryStart;
    for (quint16 i = 0; i < entries; ++i) {
        if (archive.u32(at) != DirectoryEntrySignature)
            damaged();
        const quint16 flags = archive.u16(at + 8);
        const quint16 method = archive.u16(at + 10);
        const quint32 crc = archive.u32(at + 16);
        const qsizetype compressedSize = archive.u32(at + 20);
        const qsizetype size = archive.u32(at + 24);
        const qsizetype nameSize = archive.u16(at + 28);
        const qsizetype next =
            at + DirectoryEntrySize + nameSize + archive.u16(at + 30) + archive.u16(at + 32);
        const qsizetype header = archive.u32(at + 42);
        const QString name = QString::fromUtf8(archive.slice(at + DirectoryEntrySize, nameSize));
        if (next > directoryStart + directorySize)
            damaged();
        at = next;
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if ((flags & EncryptedFlag) || (method != Stored && method != Deflated) ||
            (method == Stored && compressedSize != size) ||
            size > (compressedSize + 1) * MostInflatedPerByte || header >= directoryStart ||
            archive.u32(header) != LocalHeaderSignature)
            throw WordError(QStringLiteral("文档中的%1已损坏").arg(name));
        const qsizetype data =
            header + LocalHeaderSize + archive.u16(header + 26) + archive.u16(header + 28);
        if (data > directoryStart || compressedSize > directoryStart - data)
            throw WordError(QStringLiteral("文档中的%1已损坏").arg(name));
        Part part;
        part.name = name;
        part.compressed = archive.slice(data, compressedSize);
        part.method = method;
        part.crc = crc;
        part.size = static_cast<quint64>(size);
        package.parts_.append(std::move(part));
    }
    return package;
}

QByteArray DocxPackage::inflate(const Part& part) {
    if (part.given)
        return part.content;
    QByteArray content =
        part.method == Stored ? part.compressed : inflateRaw(part.compressed, part.size);
    if (static_cast<quint64>(content.size()) != part.size || crcOf(content) != part.crc)
        throw WordError(QStringLiteral("文档中的%1已损坏").arg(part.name));
    return content;
}

QByteArray DocxPackage::toBytes() const {
    const Compressor compressor(libdeflate_alloc_compressor(DeflateLevel),
                                libdeflate_free_compressor);
    if (!compressor)
        throw WordError(QStringLiteral("无法生成文档"));
    QByteArray out;
    QByteArray directory;
    quint16 entries = 0;
    for (const Part& p : parts_) {
        // A part read from a package keeps its compressed bytes until it is replaced; a part
        // given is compressed here, unless it is a picture.
        quint16 method = p.method;
        quint32 crc = p.crc;
        quint64 size = p.size;
        QByteArray compressed = p.compressed;
        if (p.given) {
            method = storedAsIs(p.name) || p.content.isEmpty() ? Stored : Deflated;
            crc = crcOf(p.content);
            size = static_cast<quint64>(p.content.size());
            compressed = method == Stored ? p.content : deflateRaw(compressor.get(), p.content);
            if (method == Deflated && compressed.isEmpty())
                throw WordError(QStringLiteral("无法生成文档中的%1").arg(p.name));
        }
        const QByteArray name = p.name.toUtf8();
        constexpr quint64 limit = std::numeric_limits<quint32>::max();
        if (size >= limit || quint64(compressed.size()) >= limit ||
            quint64(out.size()) + quint64(compressed.size()) >= limit || name.size() > 0xFFFF ||
            entries == 0xFFFF)
            throw WordError(QStringLiteral("无法生成文档：文档太大"));
        const quint16 flags = isAscii(name) ? 0 : Utf8NameFlag;
        const auto common = [&](QByteArray& record) {
            put16(record, VersionNeeded);
            put16(record, flags);
            put16(record, method);
            put16(record, DosTime);
            put16(record, DosDate);
            put32(record, crc);
            put32(record, quint32(compressed.size()));
            put32(record, quint32(size));
            put16(record, quint16(name.size()));
            put16(record, 0); // extra field
        };
        put32(directory, DirectoryEntrySignature);
        put16(directory, VersionNeeded); // made by: MS-DOS attributes
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, quint32(out.size()));
        directory.append(name);

        put32(out, LocalHeaderSignature);
        common(out);
        out.append(name);
        out.append(compressed);
        ++entries;
    }
    const quint64 directoryStart = quint64(out.size());
    if (directoryStart + quint64(directory.size()) >= std::numeric_limits<quint32>::max())
        throw WordError(QStringLiteral("无法生成文档：文档太大"));
    out.append(directory);
    put32(out, DirectoryEndSignature);
    put16(out, 0); // this disk
    put16(out, 0); // the disk the directory starts on
    put16(out, entries);
    put16(out, entries);
    put32(out, quint32(directory.size()));
    put32(out, quint32(directoryStart));
    put16(out, 0); // comment
    return out;
}

const DocxPackage::Part* DocxPackage::find(const QString& name) const {
    for (const Part& p : parts_)
        if (p.name == name)
            return &p;
    return nullptr;
}

bool DocxPackage::contains(const QString& name) const {
    return find(name) != nullptr;
}

QByteArray DocxPackage::part(const QString& name) const {
    const Part* p = find(name);
    return p ? inflate(*p) : QByteArray();
}

void DocxPackage::setPart(const QString& name, const QByteArray& data) {
    Part replacement;
    replacement.name = name;
    replacement.content = data;
    replacement.given = true;
    for (Part& p : parts_) {
        if (p.name == name) {
            p = std::move(replacement);
            return;
        }
    }
    parts_.append(std::move(replacement));
}

QStringList DocxPackage::partNames() const {
    QStringList names;
    for (const Part& p : parts_)
        names.append(p.name);
    return names;
}
