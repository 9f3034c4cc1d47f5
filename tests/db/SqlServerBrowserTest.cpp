// Finding the port of a named instance through the SQL Server Browser service.

#include <gtest/gtest.h>

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <thread>

#include "TestHome.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/SqlServerBrowser.h"

using namespace db::sqlserver;

namespace {

// Frames a text as the service does: a lead byte 0x05, the length in two bytes with the low one
// first, then the text. A text of 300 bytes gets the length bytes 0x2C 0x01.
QByteArray answer(const QByteArray& text)
{
    QByteArray a(1, '\x05');
    a += char(text.size() & 0xff);
    a += char(text.size() >> 8);
    return a + text;
}

} // namespace

TEST(SqlServerBrowser, RequestAndAnswers)
{
    // The explicit length 8 covers the lead byte and the seven letters; the closing zero byte is
    // added separately.
    EXPECT_EQ(browserRequest(QStringLiteral("SQL2008")), QByteArray("\x04SQL2008", 8) + QByteArray(1, '\0'));
    // One answer listing two instances, each closed by a double semicolon. The wanted one comes
    // second, so taking the first tcp entry would wrongly give 1433.
    const QByteArray two = "ServerName;DB1;InstanceName;MSSQLSERVER;IsClustered;No;Version;10.0.1600.22;tcp;1433;;"
                           "ServerName;DB1;InstanceName;SQL2008;IsClustered;No;Version;10.50.1600.1;tcp;49172;np;"
                           "\\\\DB1\\pipe\\sql;;";
    // Port 0 stands for "no usable port": an instance not listed, one without tcp, a number above
    // 65535, a wrong lead byte, or an answer cut off after its first byte. The 0x06 literal is
    // split because "\x00abc" would be read as one long hex escape, and its length 6 is given
    // because it contains a zero byte.
    const struct {
        QByteArray answer;
        const char* instance;
        int port;
    } cases[] = {
        {answer(two), "SQL2008", 49172},
        {answer(two), "sql2008", 49172},
        {answer(two), "MSSQLSERVER", 1433},
        {answer(two), "OTHER", 0},
        {answer("ServerName;DB1;InstanceName;NOTCP;IsClustered;No;np;\\\\DB1\\pipe\\sql;;"), "NOTCP", 0},
        {answer("ServerName;DB1;InstanceName;BAD;tcp;99999;;"), "BAD", 0},
        {QByteArray("\x06\x03\x00"
                    "abc",
                    6),
         "SQL2008", 0},
        {QByteArray("\x05"), "SQL2008", 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(browserAnswerPort(k.answer, QString::fromUtf8(k.instance)), k.port) << k.instance;
}

#ifndef Q_OS_WIN

namespace {

// A browser service on a loopback port that answers one request with the given text.
class OneAnswer {
public:
    // The socket is bound before the thread starts, so a request sent right after construction
    // waits in the socket even if the thread is not yet reading.
    explicit OneAnswer(QByteArray text) : m_text(std::move(text))
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname then reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, when the socket and text are set. The thread holds this, so the object
        // must stay where it is until the destructor has joined.
        m_thread = std::thread([this] {
            char buffer[512];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            // Blocks until a datagram arrives. Since the destructor joins this thread, a test has
            // to send one request to every OneAnswer it creates.
            const auto got = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                                        &fromLen);
            if (got > 0) {
                // Stored before the reply goes out, so the request is there once the client has
                // its answer.
                m_request = QByteArray(buffer, int(got));
                const QByteArray reply = answer(m_text);
                ::sendto(m_socket, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<sockaddr*>(&from),
                         fromLen);
            }
        });
    }
    ~OneAnswer()
    {
        m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }
    QByteArray request() const { return m_request; }

private:
    QByteArray m_text;
    int m_socket = -1;
    int m_port = 0;
    QByteArray m_request;
    std::thread m_thread;
};

// A loopback port with nothing behind it.
int closedPort()
{
    // Binding makes the system choose a free port; closing the socket leaves that number with no
    // listener.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace

TEST(SqlServerBrowser, AsksTheServiceForTheInstancesPort)
{
    // Declared outside the block so that they outlive the service, which is joined and closed at
    // its end.
    int port = 0;
    QByteArray request;
    {
        OneAnswer service("ServerName;DB1;InstanceName;SQL2008;IsClustered;No;tcp;49172;;");
        port = instancePort(QStringLiteral("127.0.0.1"), QStringLiteral("SQL2008"), 5000, service.port());
        request = service.request();
    }
    EXPECT_EQ(port, 49172);
    EXPECT_EQ(request, browserRequest(QStringLiteral("SQL2008")));

    try {
        // Lives inside the try block, so its thread is joined before the handler below runs.
        OneAnswer service("ServerName;DB1;InstanceName;OTHER;IsClustered;No;tcp;49172;;");
        instancePort(QStringLiteral("127.0.0.1"), QStringLiteral("SQL2008"), 5000, service.port());
        FAIL() << "the instance is not served there";
    } catch (const core::VexaError& e) {
        // The service did answer, only for another instance, so the text differs from the one for
        // a silent service in the next test.
        EXPECT_EQ(e.message(), QStringLiteral("服务器上没有实例 SQL2008，或者它不接受 TCP 连接。"));
    }
}

TEST(SqlServerBrowser, NoServiceIsAClearFailure)
{
    try {
        instancePort(QStringLiteral("127.0.0.1"), QStringLiteral("SQL2008"), 2000, closedPort());
        FAIL() << "nothing answers on a closed port";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("服务器的 SQL Server Browser 服务没有应答（实例 SQL2008）。"));
    }
    // Names under .invalid are reserved and do not resolve, so this fails at the host lookup and
    // can leave the service port at its default.
    EXPECT_THROW(instancePort(QStringLiteral("no-such-host.invalid"), QStringLiteral("X"), 2000), core::VexaError);

    // Through the connection test: false, not an error.
    TestHome home;
    home.write(core::kSystemSettingsFile, "[DB]\nLoginTimeout=2\n");
    // The address holds one backslash and no port, so the instance name is all there is to find
    // the port by.
    EXPECT_FALSE(
        connections::TestConnect(QStringLiteral("127.0.0.1\\SQL2008"), QStringLiteral("sa"), QStringLiteral("pw")));
}

#endif
