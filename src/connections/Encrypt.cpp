#include "connections/Encrypt.h"

#include <QDateTime>
#include <algorithm>

#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"

namespace connections {

namespace {

struct KeyTriple {
    int32_t start;
    int32_t mult;
    int32_t add;
};

// The header key triple is part of the stored format: files are readable only by a build
// with the same triple. It is a setting (SysTem.ini, [Cipher]) whose default is the value
// every build has used, so a site can change it for all its installations at once.
KeyTriple headerKey()
{
    const core::IniFile ini(core::GetApplicationPath() + core::kSystemSettingsFile);
    return {ini.readInteger(QStringLiteral("Cipher"), QStringLiteral("StartKey"), 173),
            ini.readInteger(QStringLiteral("Cipher"), QStringLiteral("MultKey"), 52845),
            ini.readInteger(QStringLiteral("Cipher"), QStringLiteral("AddKey"), 22719)};
}

// The running key advances with 32-bit wrap-around; unsigned arithmetic keeps that defined.
QByteArray runCipher(const QByteArray& in, int32_t startKey, int32_t multKey, int32_t addKey, bool encipher)
{
    QByteArray out(in.size(), '\0');
    uint32_t k = uint32_t(startKey);
    for (int i = 0; i < in.size(); ++i) {
        const uint8_t x = uint8_t(in[i]);
        const uint8_t y = uint8_t(x ^ ((k >> 8) & 0xFFu));
        out[i] = char(y);
        const uint8_t c = encipher ? y : x;
        k = (uint32_t(c) + k) * uint32_t(multKey) + uint32_t(addKey);
    }
    return out;
}

[[noreturn]] void conversionError(const QString& text)
{
    throw core::VexaError(QStringLiteral("“%1”不是有效的整数值").arg(text));
}

int parseHeaderNumber(const QString& digits, const KeyTriple& key)
{
    const QByteArray plain = runCipher(cl_bytetocharstr(digits), key.start, key.mult, key.add, false);
    const QString text = QString::fromLatin1(plain);
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || text.isEmpty())
        conversionError(text);
    return v;
}

} // namespace

QByteArray EncryptNum(const QByteArray& InString, int32_t StartKey, int32_t MultKey, int32_t AddKey)
{
    return runCipher(InString, StartKey, MultKey, AddKey, true);
}

QByteArray Decrypt(const QByteArray& InString, int32_t StartKey, int32_t MultKey, int32_t AddKey)
{
    return runCipher(InString, StartKey, MultKey, AddKey, false);
}

QString cl_intto0str(int int1, int len)
{
    QString s = QString::number(int1);
    while (s.size() < len)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString cl_chartobytestr(const QByteArray& text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (char ch : text)
        out += cl_intto0str(uint8_t(ch), 3);
    return out;
}

QByteArray cl_bytetocharstr(const QString& digits)
{
    if (digits.size() % 3 != 0)
        return {};
    QByteArray out;
    out.reserve(digits.size() / 3);
    for (int i = 0; i < digits.size(); i += 3) {
        const QString group = digits.mid(i, 3);
        // Only three plain digits make a byte: the number parser would also take a blank, a
        // sign or another script's digits, and a damaged text must not decode as if whole.
        const bool plain = std::all_of(group.cbegin(), group.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        const int v = plain ? group.toInt() : -1;
        if (v < 0 || v > 255)
            conversionError(group);
        out.append(char(v));
    }
    return out;
}

QString EncryptPWD(const QByteArray& password)
{
    if (password.isEmpty())
        return kEmptyPasswordMarker;
    const QDateTime now = QDateTime::currentDateTime();
    const int ms = now.time().msec();
    const int S = 256 + (ms * 7 + now.time().second()) % 744; // 256..999
    const int dateMix = now.date().year() * 372 + now.date().month() * 31 + now.date().day();
    const int M = 10000 + (S * 131 + dateMix) % 90000;                          // five digits
    const int A = (S * 97 + now.time().msecsSinceStartOfDay() / 1000) % 100000; // at most five
    const KeyTriple h = headerKey();
    QString out;
    out += cl_chartobytestr(EncryptNum(cl_intto0str(S, 3).toLatin1(), h.start, h.mult, h.add));
    out += cl_chartobytestr(EncryptNum(cl_intto0str(M, 5).toLatin1(), h.start, h.mult, h.add));
    out += cl_chartobytestr(EncryptNum(cl_intto0str(A, 5).toLatin1(), h.start, h.mult, h.add));
    out += cl_chartobytestr(EncryptNum(password, S, M, A));
    return out;
}

QByteArray DecryptPWD(const QString& digits)
{
    if (digits == kEmptyPasswordMarker)
        return {};
    if (digits.size() < 39)
        conversionError(digits);
    const KeyTriple h = headerKey();
    const int S = parseHeaderNumber(digits.mid(0, 9), h);
    const int M = parseHeaderNumber(digits.mid(9, 15), h);
    const int A = parseHeaderNumber(digits.mid(24, 15), h);
    return Decrypt(cl_bytetocharstr(digits.mid(39)), S, M, A);
}

} // namespace connections
