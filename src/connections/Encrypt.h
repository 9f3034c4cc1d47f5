#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The stored-password cipher. It keeps the settings files' format; it hides a password from
// a glance at the file, not from an attacker.
namespace connections {

inline const QString kEmptyPasswordMarker = QStringLiteral("58027463095817260438591720364859027164830295");

QByteArray EncryptNum(const QByteArray& InString, int32_t StartKey, int32_t MultKey, int32_t AddKey);
QByteArray Decrypt(const QByteArray& InString, int32_t StartKey, int32_t MultKey, int32_t AddKey);
QString cl_intto0str(int int1, int len);
QString cl_chartobytestr(const QByteArray& text);
QByteArray cl_bytetocharstr(const QString& digits);

// Password bytes (ANSI) to decimal digits; the empty password gives the marker.
QString EncryptPWD(const QByteArray& password);
// The inverse; raises core::VexaError when the header does not decode to three numbers.
QByteArray DecryptPWD(const QString& digits);

} // namespace connections
