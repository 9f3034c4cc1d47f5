#include "reports/TextCodec.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <iconv.h>

#include "core/VexaError.h"

namespace reports {

namespace {

bool isGbFamily(const QByteArray& name)
{
    const QByteArray n = name.toUpper();
    return n == "GB2312" || n == "GBK" || n == "GB18030" || n == "CP936" || n == "X-GBK" || n == "EUC-CN"
           || n == "GB_2312-80" || n == "WINDOWS-936";
}

// iconv from glibc, for when Qt is built without a converter for the encoding.
QByteArray iconvConvert(const QByteArray& bytes, const char* to, const char* from, bool& ok)
{
    ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == E2BIG) {
                const qsizetype used = outPtr - out.data();
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = size_t(out.size() - used);
                continue;
            }
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    out.resize(outPtr - out.data());
    return out;
}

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
        QString text = decoder(bytes);
        if (decoder.hasError())
            throw core::VexaError(QStringLiteral("文件内容不是有效的 %1 编码文本").arg(QString::fromLatin1(encoding)));
        return text;
    }
    bool ok = false;
    const QByteArray utf8 = iconvConvert(bytes, "UTF-8", name.constData(), ok);
    if (!ok)
        throw core::VexaError(
            QStringLiteral("文件内容不是有效的 %1 编码文本，或本机不支持该编码").arg(QString::fromLatin1(encoding)));
    return QString::fromUtf8(utf8);
}

QByteArray encodeText(const QString& text, const QByteArray& encoding)
{
    QStringEncoder encoder(encoding.constData());
    if (encoder.isValid()) {
        QByteArray bytes = encoder(text);
        if (!encoder.hasError())
            return bytes;
    } else {
        bool ok = false;
        QByteArray bytes = iconvConvert(text.toUtf8(), encoding.constData(), "UTF-8", ok);
        if (ok)
            return bytes;
    }
    throw core::VexaError(QStringLiteral("文本无法用 %1 编码保存").arg(QString::fromLatin1(encoding)));
}

QString decodeXmlText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeText(bytes.mid(3), "UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return decodeText(bytes.mid(2), "UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return decodeText(bytes.mid(2), "UTF-16BE");

    // The declaration is ASCII in every encoding this reader accepts.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const auto m = declaration.match(QString::fromLatin1(bytes.left(256)));
    if (m.hasMatch())
        return decodeText(bytes, m.captured(1).toLatin1());

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeText(bytes, "GB18030");
}

} // namespace reports
