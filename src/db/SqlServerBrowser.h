#pragma once
#include <QByteArray>
#include <QString>

// The port of a named SQL Server instance, asked from the server's SQL Server Browser
// service (UDP 1434). FreeTDS asks it too, but waits up to sixteen seconds for an answer;
// asking here first keeps an unreachable "host\instance" within the login time-out.
namespace db::sqlserver {

// The request for one instance: 0x04 followed by the instance name and a zero byte.
QByteArray browserRequest(const QString& instance);

// The TCP port that an answer of the service gives for the instance ("…;tcp;1433;…");
// 0 when the answer is not one or names no TCP port.
int browserAnswerPort(const QByteArray& answer, const QString& instance);

// Sends the request to host:browserPort and waits at most timeoutMs for the answer.
// Returns the port, or raises core::VexaError saying why there is none. On Windows it
// returns 0: the driver there finds the instance itself.
int instancePort(const QString& host, const QString& instance, int timeoutMs, int browserPort = 1434);

} // namespace db::sqlserver
