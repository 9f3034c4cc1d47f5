#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

#include "TestHome.h"
#include "connections/Encrypt.h"
#include "core/VexaError.h"

using namespace connections;

TEST(Cipher, EmptyPasswordIsTheMarkerBothWays)
{
    TestHome home;
    EXPECT_EQ(EncryptPWD({}), kEmptyPasswordMarker);
    EXPECT_EQ(kEmptyPasswordMarker.size(), 44);
    EXPECT_TRUE(DecryptPWD(kEmptyPasswordMarker).isEmpty());
}

TEST(Cipher, RoundTripsRandomPasswordsOfEveryLength)
{
    TestHome home;
    QRandomGenerator rng(20141231);
    const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    for (int n = 1; n <= 255; ++n) {
        QByteArray pwd(n, '\0');
        for (int i = 0; i < n; ++i)
            pwd[i] = char(rng.bounded(256));
        const QString enc = EncryptPWD(pwd);
        ASSERT_EQ(enc.size(), 39 + 3 * n) << n;
        ASSERT_TRUE(digitsOnly.match(enc).hasMatch()) << n;
        ASSERT_EQ(DecryptPWD(enc), pwd) << n;
    }
}

TEST(Cipher, ChineseAndPunctuatedPasswordsRoundTrip)
{
    TestHome home;
    for (const QString& p : {QStringLiteral("密码123"), QStringLiteral("a;b=c\"d'e"),
                             QStringLiteral(" lead and trail "), QStringLiteral("财务部#2014")}) {
        const QByteArray bytes = toAnsi(p);
        EXPECT_EQ(fromAnsi(DecryptPWD(EncryptPWD(bytes))), p);
    }
}

TEST(Cipher, SamePasswordTwiceDecodesToSamePassword)
{
    TestHome home;
    const QString a = EncryptPWD("secret");
    const QString b = EncryptPWD("secret");
    EXPECT_EQ(DecryptPWD(a), QByteArray("secret"));
    EXPECT_EQ(DecryptPWD(b), QByteArray("secret"));
}

TEST(Cipher, BodyNotAMultipleOfThreeGivesTheEmptyPassword)
{
    TestHome home;
    const QString enc = EncryptPWD("abc");
    EXPECT_TRUE(DecryptPWD(enc.left(enc.size() - 1)).isEmpty());
    EXPECT_TRUE(DecryptPWD(enc.left(40)).isEmpty());
    EXPECT_TRUE(DecryptPWD(enc.left(39)).isEmpty());
}

TEST(Cipher, HeaderThatIsNotThreeNumbersRaisesTheConversionError)
{
    TestHome home;
    // A cipher text with a header group that starts with 0: a blank in that place still
    // reads as the same number to a lenient parser, so the damage would go unnoticed.
    QString good;
    int zeroLed = -1;
    while (zeroLed < 0) {
        good = EncryptPWD("abc");
        for (int g = 0; g < 13 && zeroLed < 0; ++g)
            if (good[g * 3] == QLatin1Char('0'))
                zeroLed = g * 3;
    }
    QString nonDigit = good;
    nonDigit[4] = QLatin1Char('x');
    QString blank = good;
    blank[zeroLed] = QLatin1Char(' ');
    QString wideDigit = good;
    wideDigit[zeroLed] = QChar(0xFF10); // a full-width 0
    const QStringList bad = {
        nonDigit,
        blank,
        wideDigit,
        good.left(38),                         // shorter than the header
        QString(39, QLatin1Char('0')) + "097", // header bytes that are not digits once deciphered
        QStringLiteral("hello"),
    };
    for (const QString& b : bad)
        EXPECT_THROW(DecryptPWD(b), core::VexaError) << b.toStdString();
}

TEST(Cipher, HelperTextsFollowTheirFormats)
{
    struct Case {
        int value, len;
        const char* expect;
    };
    for (const Case& c : {Case{5, 3, "005"}, Case{12345, 3, "12345"}, Case{0, 5, "00000"}, Case{999, 3, "999"}})
        EXPECT_EQ(cl_intto0str(c.value, c.len), QString::fromLatin1(c.expect));
    EXPECT_EQ(cl_chartobytestr(QByteArray("\x00\x7f\xff", 3)), QStringLiteral("000127255"));
    EXPECT_EQ(cl_bytetocharstr(QStringLiteral("000127255")), QByteArray("\x00\x7f\xff", 3));
    EXPECT_TRUE(cl_bytetocharstr(QStringLiteral("0001")).isEmpty());
}

TEST(Cipher, ByteCipherIsItsOwnInverseUnderTheSameKey)
{
    const QByteArray plain("The quick 狐狸", 16);
    for (int32_t start : {0, 256, 999, -1, INT32_MAX}) {
        const QByteArray c = EncryptNum(plain, start, 52845, 22719);
        EXPECT_EQ(Decrypt(c, start, 52845, 22719), plain);
    }
    // Only the low 16 bits of the running key matter.
    EXPECT_EQ(EncryptNum(plain, 0x10000 + 300, 12345, 777), EncryptNum(plain, 300, 12345, 777));
}

TEST(Cipher, HeaderKeyIsASettingWithTheBuiltInDefault)
{
    TestHome home;
    const QString enc = EncryptPWD("abc");
    home.write(QStringLiteral("SysTem.ini"), "[Cipher]\nStartKey=11\nMultKey=22\nAddKey=33\n");
    // Another header key cannot read it (the header no longer decodes to numbers, or to the
    // same numbers) and what it writes it reads back.
    bool same = true;
    try {
        same = DecryptPWD(enc) == QByteArray("abc");
    } catch (const core::VexaError&) {
        same = false;
    }
    EXPECT_FALSE(same);
    EXPECT_EQ(DecryptPWD(EncryptPWD("xyz")), QByteArray("xyz"));
}
