/*
 * Converts between the bytes of report files and QString. decodeXmlText settles which encoding
 * applies and hands the bytes to decodeText, which tries Qt's decoder first and turns to
 * convertEncoding only when Qt has none for that name; encodeText takes the same two steps in the
 * other direction. convertEncoding has one body for Windows code pages and one for iconv, and both
 * report failure through ok, which the callers turn into core::VexaError.
 */
#include "reports/TextCodec.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#ifdef _WIN32
#include <string>
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "core/VexaError.h"

namespace reports {

namespace {

bool isGbFamily(const QByteArray& name)
{
    const QByteArray n = name.toUpper();
    return n == "GB2312" || n == "GBK" || n == "GB18030" || n == "CP936" || n == "X-GBK" || n == "EUC-CN"
           || n == "GB_2312-80" || n == "WINDOWS-936";
}

#ifdef _WIN32
// The Windows code page a name stands for ("CP1252", "windows-1252", "IBM437", "950"), or 0.
UINT windowsCodePage(const char* name)
{
    QByteArray n = QByteArray(name).toUpper();
    if (n == "UTF-8" || n == "UTF8")
        return CP_UTF8;
    // One prefix at most is removed and the rest must be a plain number: "CP1252" and
    // "WINDOWS-1252" both give 1252, and "950" passes as it is.
    for (const char* prefix : {"WINDOWS-", "CP", "IBM", "MS"})
        if (n.startsWith(prefix)) {
            n = n.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    bool ok = false;
    const uint page = n.toUInt(&ok);
    // 0 also covers a number that is no code page installed on this system.
    return ok && IsValidCodePage(page) ? page : 0;
}

// The system's code pages, for when Qt is built without a converter for the encoding.
QByteArray convertEncoding(const QByteArray& bytes, const char* to, const char* from, bool& ok)
{
    ok = false;
    const UINT fromPage = windowsCodePage(from);
    const UINT toPage = windowsCodePage(to);
    if (fromPage == 0 || toPage == 0)
        return {};
    // MultiByteToWideChar fails on a length of zero, so empty input has to succeed before the
    // call.
    if (bytes.isEmpty()) {
        ok = true;
        return {};
    }
    // The first call only measures. MB_ERR_INVALID_CHARS makes it fail on bytes that are invalid
    // in the source page instead of replacing them.
    const int wide = MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()), nullptr,
                                         0);
    if (wide <= 0)
        return {};
    std::wstring text(size_t(wide), L'\0');
    MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()), text.data(), wide);
    // A character the target lacks is an error, as it is for iconv, not a silent '?'.
    BOOL lossy = FALSE;
    // WideCharToMultiByte rejects the lossy pointer for UTF-8 and UTF-7 (65000), so it is passed
    // only for other targets.
    const bool canReport = toPage != CP_UTF8 && toPage != 65000;
    const int size = WideCharToMultiByte(toPage, 0, text.data(), wide, nullptr, 0, nullptr,
                                         canReport ? &lossy : nullptr);
    if (size <= 0 || lossy)
        return {};
    QByteArray out(size, Qt::Uninitialized);
    WideCharToMultiByte(toPage, 0, text.data(), wide, out.data(), size, nullptr, nullptr);
    ok = true;
    return out;
}
#else
// iconv from glibc, for when Qt is built without a converter for the encoding.
QByteArray convertEncoding(const QByteArray& bytes, const char* to, const char* from, bool& ok)
{
    ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    // Room for most conversions at once: 10 bytes get 56. The E2BIG branch covers the rest.
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == E2BIG) {
                // resize may move the buffer, so the write position is kept as an offset and
                // outPtr is rebuilt from it. iconv has already advanced in and inLeft, so the next
                // round goes on where this one stopped.
                const qsizetype used = outPtr - out.data();
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = size_t(out.size() - used);
                continue;
            }
            // An invalid or incomplete sequence ends the loop, and out then holds only the part
            // converted so far; callers must check ok before using it.
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    out.resize(outPtr - out.data());
    return out;
}
#endif

// Applied when decoding only; encodeText passes its encoding name on unchanged.
QByteArray effectiveName(const QByteArray& encoding)
{
    return isGbFamily(encoding) ? QByteArrayLiteral("GB18030") : encoding;
}

} // namespace

QString decodeText(const QByteArray& bytes, const QByteArray& encoding)
{
    const QByteArray name = effectiveName(encoding);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
        // The decoder returns a lazy object and the assignment to QString does the work, so
        // hasError means something only after this line.
        QString text = decoder(bytes);
        if (decoder.hasError())
            throw core::VexaError(QStringLiteral("文件内容不是有效的 %1 编码文本").arg(QString::fromLatin1(encoding)));
        return text;
    }
    bool ok = false;
    const QByteArray utf8 = convertEncoding(bytes, "UTF-8", name.constData(), ok);
    if (!ok)
        throw core::VexaError(
            QStringLiteral("文件内容不是有效的 %1 编码文本，或本机不支持该编码").arg(QString::fromLatin1(encoding)));
    return QString::fromUtf8(utf8);
}

QByteArray encodeText(const QString& text, const QByteArray& encoding)
{
    // When Qt has an encoder that fails on the text, the system converter is not tried as well;
    // control goes straight to the throw at the end.
    QStringEncoder encoder(encoding.constData());
    if (encoder.isValid()) {
        QByteArray bytes = encoder(text);
        if (!encoder.hasError())
            return bytes;
    } else {
        bool ok = false;
        QByteArray bytes = convertEncoding(text.toUtf8(), encoding.constData(), "UTF-8", ok);
        if (ok)
            return bytes;
    }
    throw core::VexaError(QStringLiteral("文本无法用 %1 编码保存").arg(QString::fromLatin1(encoding)));
}

QString decodeXmlText(const QByteArray& bytes)
{
    // A byte-order mark outranks the declaration and is cut off before decoding: 3 bytes for
    // UTF-8, 2 for UTF-16.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeText(bytes.mid(3), "UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return decodeText(bytes.mid(2), "UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return decodeText(bytes.mid(2), "UTF-16BE");

    // The declaration is ASCII in every encoding this reader accepts.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    // Latin-1 maps every byte to one character, so this look at the start cannot fail whatever the
    // encoding. A declaration has to end within the first 256 bytes to be seen.
    const auto m = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (m.hasMatch())
        return decodeText(bytes, m.captured(1).toLatin1());

    // UTF-8 goes first because its strict byte patterns seldom match GB text by chance, so an
    // error here is a usable sign to decode all the bytes again as GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeText(bytes, "GB18030");
}

} // namespace reports
