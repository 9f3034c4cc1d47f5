#pragma once
// Runs one of the built programs as a user would: in a process of its own, on the test's
// program folder, without a display.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not finish in time
    QString out;
    QString err;
};

// The path of a program built beside the tests ("vexa-import", "vexa-excel-import").
inline QString builtProgram(const char* name)
{
    return QStringLiteral(VEXA_BUILD_DIR "/") + QString::fromLatin1(name) + QStringLiteral(VEXA_EXE_SUFFIX);
}

// The environment a built program runs in under a test: the test's own, without a display,
// on the program folder home.
inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home);
    return env;
}

// Runs program in env with input on its stdin; a run that does not start, or does not end
// within timeoutMs (then it is killed), is reported with exit code -1 and why in err.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             const QByteArray& input = {}, const QString& workingDirectory = {}, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(timeoutMs)) {
        r.err = QStringLiteral("could not start %1: %2").arg(program, p.errorString());
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not end within %2 s").arg(program).arg(timeoutMs / 1000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // A crash keeps its code (a signal, or on Windows the exception's status) for the message.
    if (p.exitStatus() != QProcess::NormalExit)
        r.err += QStringLiteral("\n%1 crashed (code 0x%2)")
                     .arg(program)
                     .arg(QString::number(static_cast<quint32>(p.exitCode()), 16));
    return r;
}

inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& home,
                             const QByteArray& input = {}, const QString& workingDirectory = {})
{
    return runProgram(program, args, programEnvironment(home), input, workingDirectory);
}
