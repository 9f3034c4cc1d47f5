#include "db/SqlServerBrowser.h"

#include <QElapsedTimer>
#include <QStringList>

#include "core/VexaError.h"

#ifndef Q_OS_WIN
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace db::sqlserver {

QByteArray browserRequest(const QString& instance)
{
    QByteArray request(1, '\x04');
    request += instance.toLocal8Bit();
    request += '\0';
    return request;
}

int browserAnswerPort(const QByteArray& answer, const QString& instance)
{
    // 0x05, the length of the text (two bytes, low first), then the text: pairs of
    // "name;value;" per instance, each instance's pairs ended by an empty field.
    if (answer.size() < 3 || answer[0] != '\x05')
        return 0;
    const int length = int(quint8(answer[1])) | (int(quint8(answer[2])) << 8);
    const QString text = QString::fromLocal8Bit(answer.mid(3, length));
    const QStringList fields = text.split(QLatin1Char(';'));
    bool mine = false;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].isEmpty()) { // the end of one instance's pairs
            mine = false;
            i -= 1;
            continue;
        }
        const QString& name = fields[i];
        const QString& value = fields[i + 1];
        if (name.compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
            mine = value.compare(instance, Qt::CaseInsensitive) == 0;
        else if (mine && name.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int port = value.toInt(&ok);
            return ok && port > 0 && port < 65536 ? port : 0;
        }
    }
    return 0;
}

#ifndef Q_OS_WIN
namespace {

struct SocketGuard {
    int s = -1;
    ~SocketGuard()
    {
        if (s >= 0)
            ::close(s);
    }
};

struct AddressGuard {
    addrinfo* list = nullptr;
    ~AddressGuard()
    {
        if (list)
            freeaddrinfo(list);
    }
};

} // namespace

int instancePort(const QString& host, const QString& instance, int timeoutMs, int browserPort)
{
    const auto fail = [](const QString& why) { return core::VexaError(why); };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    AddressGuard addresses;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(browserPort).constData(), &hints, &addresses.list)
            != 0
        || !addresses.list)
        throw fail(QStringLiteral("找不到服务器地址。"));
    SocketGuard socket;
    socket.s = ::socket(addresses.list->ai_family, addresses.list->ai_socktype, addresses.list->ai_protocol);
    if (socket.s < 0)
        throw fail(QStringLiteral("无法建立网络连接。"));
    // A connected datagram socket hears of a closed port at once instead of waiting.
    if (::connect(socket.s, addresses.list->ai_addr, socklen_t(addresses.list->ai_addrlen)) != 0)
        throw fail(QStringLiteral("无法建立网络连接。"));
    const QByteArray request = browserRequest(instance);
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    // The request goes out again now and then: a datagram may be lost on the way.
    while (clock.elapsed() < timeoutMs) {
        if (::send(socket.s, request.constData(), size_t(request.size()), 0) < 0)
            break;
        const int wait = int(qMin<qint64>(1000, timeoutMs - clock.elapsed()));
        pollfd pfd{socket.s, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const auto got = ::recv(socket.s, buffer, sizeof buffer, 0);
        if (got < 0)
            break; // the port is closed: no SQL Server Browser there
        const int port = browserAnswerPort(QByteArray(buffer, int(got)), instance);
        if (port == 0)
            throw fail(QStringLiteral("服务器上没有实例 %1，或者它不接受 TCP 连接。").arg(instance));
        return port;
    }
    throw fail(QStringLiteral("服务器的 SQL Server Browser 服务没有应答（实例 %1）。").arg(instance));
}
#else
// The SQL Server ODBC driver of Windows finds the instance itself, within its login time-out.
int instancePort(const QString&, const QString&, int, int) { return 0; }
#endif

} // namespace db::sqlserver
