// vexa-import accounts vexa|t3 over the servers the settings files name.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "DbFixture.h"
#include "RunProgram.h"

namespace {

// Lists account sets by running the accounts verb in a process of its own and checks the rows, the
// totals and the error texts. The shared server fixture supplies the databases and the settings; a
// test may change either before calling accounts(), because the program reads them when it starts.
// The result is copied into this small struct, which the checks then read.
struct CliRun {
    int code = -1;
    QString out, err;
};

// Puts the verb in front of the given arguments, so an empty list tests the verb with nothing
// after it.
CliRun accounts(const TestHome& home, const QStringList& args)
{
    const ProgramRun r = runProgram(builtProgram("vexa-import"), QStringList{QStringLiteral("accounts")} + args,
                                    home.path());
    return {r.exitCode, r.out, r.err};
}

} // namespace

using AccountsVerb = DbServerFixture;

TEST_F(AccountsVerb, ListsTheAccountSetsOfBothServers)
{
    const CliRun vexa = accounts(*home, {QStringLiteral("vexa")});
    EXPECT_EQ(vexa.code, 0) << vexa.err.toStdString();
    EXPECT_TRUE(vexa.out.contains(QStringLiteral("共1个账套"))) << vexa.out.toStdString();
    EXPECT_TRUE(vexa.out.contains(QStringLiteral("\t演示账套\tZT001\t备注\n"))) << vexa.out.toStdString();
    EXPECT_FALSE(vexa.out.contains(QStringLiteral("旧账套"))) << "only account sets of version 15 are listed";

    // The new database is empty, so the account added to UA_Account has no periods to be found.
    embedded::Server(folder).createDatabase(QStringLiteral("UFDATA_002_2015"));
    open(QStringLiteral("UFSystem"))
        ->exec(QStringLiteral("INSERT INTO UA_Account VALUES ('002','无期间单位','某公司')"));
    const CliRun t3 = accounts(*home, {QStringLiteral("t3")});
    EXPECT_EQ(t3.code, 0) << t3.err.toStdString();
    // Each year of an account counts as an entry: 001 gives 2013 and 2014, and 002 adds one more
    // although it has no periods.
    EXPECT_TRUE(t3.out.contains(QStringLiteral("共3个账套"))) << t3.out.toStdString();
    // The leading number is the year followed by the account number: 2013 and 001 give 2013001.
    EXPECT_TRUE(t3.out.contains(QStringLiteral("\n2013001\t001_2013演示单位\tUFDATA_001_2013\t演示单位有限公司\n")))
        << t3.out.toStdString();
    EXPECT_TRUE(t3.out.contains(QStringLiteral("001_2014演示单位\tUFDATA_001_2014\t")));
    // An account without periods keeps its row, with an empty column where the others show their
    // database.
    EXPECT_TRUE(t3.out.contains(QStringLiteral("\t（无期间）\t\t某公司\n"))) << t3.out.toStdString();
}

TEST_F(AccountsVerb, RefusedLoginAndWrongUsageAreReported)
{
    using namespace connections;
    // Only the password is replaced, and it is enciphered properly, so it deciphers to a wrong
    // password and the server itself refuses the login.
    SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
               EncryptPWD(toAnsi(QStringLiteral("nope"))));
    const CliRun refused = accounts(*home, {QStringLiteral("vexa")});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("用户 'sa' 登录失败。"))) << refused.err.toStdString();

    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("u8")}}) {
        const CliRun usage = accounts(*home, args);
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.err.contains(QStringLiteral("用法: vexa-import accounts vexa|t3")));
    }
}
