#include "sheet/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "core/VexaError.h"
#include "sheet/BiffReader.h"
#include "sheet/ReaderMessages.h"
#include "sheet/ZipPackage.h"

namespace sheet {

namespace {

const char kCompoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An encrypted Office package is a compound file whose directory holds the streams
// "EncryptionInfo" and "EncryptedPackage". Directory entries sit on 128-byte boundaries with
// the name (UTF-16) first and its byte length (terminator included) at offset 64, so a cell
// that happens to hold those words is not mistaken for them.
//
// The file is read a piece at a time rather than mapped: a scan through a mapping would
// leave the whole workbook resident in the process before it is even read.
bool hasEncryptedPackage(QFile& file)
{
    auto utf16 = [](const char* ascii) {
        QByteArray b;
        for (const char* p = ascii; *p; ++p) {
            b.append(*p);
            b.append('\0');
        }
        return b;
    };
    const QByteArray names[] = {utf16("EncryptedPackage"), utf16("EncryptionInfo")};
    constexpr qint64 piece = 128 * 2048;
    QByteArray buffer(piece, Qt::Uninitialized);
    if (!file.seek(512))
        return false;
    for (;;) {
        const qint64 got = file.read(buffer.data(), piece);
        if (got < 128)
            return false;
        const auto* data = reinterpret_cast<const uchar*>(buffer.constData());
        for (qint64 at = 0; at + 128 <= got; at += 128) {
            for (const QByteArray& name : names) {
                if (std::memcmp(data + at, name.constData(), size_t(name.size())) != 0)
                    continue;
                const int length = data[at + 64] | (data[at + 65] << 8);
                if (length == name.size() + 2)
                    return true;
            }
        }
        if (got < piece)
            return false;
    }
}

WorkbookFormat zipFormat(const QString& path)
{
    zip::Package archive(path);
    bool workbook = false, content = false;
    for (const zip::Package::Entry& entry : archive.entries()) {
        const std::string_view name = entry.name;
        if (name == "mimetype") {
            // The type is a short line; only its beginning is read, whatever the entry claims.
            zip::EntryStream stream(archive, entry);
            std::string type;
            stream.read(type, 256);
            if (type.find("opendocument.spreadsheet") != std::string::npos)
                return WorkbookFormat::Ods;
        }
        if (name == "xl/workbook.xml" || name == "[Content_Types].xml")
            workbook = true;
        if (name == "content.xml")
            content = true;
    }
    if (workbook)
        return WorkbookFormat::Xlsx;
    if (content)
        return WorkbookFormat::Ods;
    return WorkbookFormat::Unknown;
}

bool isTextTable(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
}

DataTable readDetected(const QString& path, const SheetChoice& choice, QStringList* names = nullptr);

} // namespace

WorkbookFormat detectWorkbookFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::VexaError(messages::missing(path));
    if (file.size() == 0)
        throw core::VexaError(messages::emptyFile(path));
    const QByteArray head = file.peek(512);

    if (head.startsWith(QByteArray(kCompoundMagic, 8))) {
        if (hasEncryptedPackage(file))
            return WorkbookFormat::Encrypted;
        return WorkbookFormat::Xls;
    }
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        file.close();
        try {
            return zipFormat(path);
        } catch (const zip::PackageBroken&) {
            throw core::VexaError(messages::damaged(path, messages::DamageKind::Package));
        } catch (const PartDamaged& d) {
            throw core::VexaError(messages::damagedPart(path, d));
        } catch (const LimitExceeded& e) {
            throw core::VexaError(messages::limit(path, e.which));
        } catch (const std::bad_alloc&) {
            throw core::VexaError(messages::tooLarge(path));
        }
    }
    if (isTextTable(path))
        return WorkbookFormat::Csv;
    // Markup saved under a workbook's name: a web page or an XML file.
    QByteArray start = head;
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        start = start.mid(2).replace('\0', QByteArray());
    if (start.trimmed().startsWith('<'))
        return WorkbookFormat::Html;
    return WorkbookFormat::Unknown;
}

DataTable readFirstSheet(const QString& path)
{
    // Out of memory anywhere in a load ends with the same message and keeps nothing of the
    // file; each reader says so for its own allocations, this catches the rest.
    try {
        return readDetected(path, SheetChoice{});
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
}

DataTable readSheet(const QString& path, const SheetChoice& choice)
{
    try {
        return readDetected(path, choice);
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
}

QStringList sheetNames(const QString& path)
{
    QStringList names;
    try {
        readDetected(path, SheetChoice{}, &names);
    } catch (const std::bad_alloc&) {
        throw core::VexaError(messages::tooLarge(path));
    }
    return names;
}

namespace {
DataTable readDetected(const QString& path, const SheetChoice& choice, QStringList* names)
{
    switch (detectWorkbookFormat(path)) {
    case WorkbookFormat::Xls:
        if (!QFileInfo::exists(path))
            throw core::VexaError(messages::missing(path));
        return readBiff(path, choice, names);
    case WorkbookFormat::Xlsx: return readXlsx(path, choice, names);
    case WorkbookFormat::Ods: return readOds(path, choice, names);
    case WorkbookFormat::Csv: return readCsv(path, choice, names);
    case WorkbookFormat::Encrypted: throw core::VexaError(messages::encrypted(path));
    case WorkbookFormat::Html: throw core::VexaError(messages::html(path));
    case WorkbookFormat::Unknown: break;
    }
    throw core::VexaError(messages::notWorkbook(path));
}
} // namespace

QString workbookFileFilter() { return QStringLiteral("导入文件 (*.xls *.xlsx *.csv *.ods)"); }

} // namespace sheet
