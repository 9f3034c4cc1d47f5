// The settings rows of the chart page: the standard list, the code rule field, and what the
// account set and reading the T3 account set puts into them.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/pages/AccountSettings.h"
#include "app/pages/T3ImportFields.h"

using app::AccountSettings;

namespace {

// Exercises the settings widget on its own, without a main window or a server. Its texts have
// three sources: a standard picked in the list, the preset of an account set, and the facts read
// from T3. Picking overwrites the texts and sets the locks, whereas the other two bring texts of
// their own, so the tests compare texts and locks after each. choose() and type() imitate the
// user, because setting values from code would bypass part of the handling.
void choose(AccountSettings& s, const QString& item)
{
    // findText gives -1 for a missing item, and the assertion stops before that could clear the
    // selection.
    const int i = s.cmbZhunZe()->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    s.cmbZhunZe()->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which QComboBox reserves for a user's pick, so the
    // click handling has to be triggered here.
    Q_EMIT s.cmbZhunZe()->activated(i);
}

// Sends one key press per character, so each is accepted or refused as if typed. setText would not
// be held to a validator.
void type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

TEST(ChartSettings, StartsCustomWithItsOwnRule)
{
    AccountSettings s;
    // "自定义" and the eight standards listed in the next test.
    EXPECT_EQ(s.cmbZhunZe()->count(), 9);
    EXPECT_EQ(s.cmbZhunZe()->currentText(), QStringLiteral("自定义"));
    // This starting rule differs from the "42222" that the field gets when "自定义" is picked later.
    EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("42332"));
    EXPECT_TRUE(s.edtAccounts()->text().isEmpty());
    EXPECT_TRUE(s.edtCodeRule()->isEnabled());
    EXPECT_TRUE(s.edtAccounts()->isEnabled());
    for (QLineEdit* t3 : {s.edtT3AccountKind(), s.edtT3CodeRules(), s.edtT3CodePosition()})
        EXPECT_TRUE(t3->isReadOnly());
    EXPECT_NE(s.findChild<QWidget*>(QStringLiteral("lblAccountsLegend")), nullptr);
}

TEST(ChartSettings, ChoosingAStandardFillsAndLocks)
{
    struct Case {
        const char* item;
        const char* rule;
        const char* accounts;
    };
    const Case cases[] = {
        {"2013小企业会计准则", "42222", "资产=0;负债=1;权益=1;成本=0;损益=1;"},
        {"2007新会计准则", "42222", "资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"},
        {"小企业会计制度", "42222", "资产=0;负债=1;权益=1;成本=0;损益=1;"},
        {"新会计制度科目", "42222", "资产=0;负债=1;权益=1;成本=0;损益=1;"},
        {"建设单位", "322", "占用=0;来源=1;"},
        {"新会计准则（含明细）", "422", "资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"},
        {"2013事业单位会计制度", "422", "资产=0;负债=1;净资产=1;收入=1;支出=0;"},
        {"2011年医院会计制度", "4222", "资产=0;负债=1;净资产=1;收入=1;费用=0;"},
    };
    // One widget serves all cases, so each standard also has to replace what the one before it
    // left behind.
    AccountSettings s;
    for (const Case& c : cases) {
        choose(s, QString::fromUtf8(c.item));
        EXPECT_EQ(s.edtCodeRule()->text(), QString::fromUtf8(c.rule)) << c.item;
        EXPECT_EQ(s.edtAccounts()->text(), QString::fromUtf8(c.accounts)) << c.item;
        EXPECT_FALSE(s.edtCodeRule()->isEnabled()) << c.item;
        EXPECT_FALSE(s.edtAccounts()->isEnabled()) << c.item;
    }
    // Back to "自定义": unlocked and reset to its own row.
    choose(s, QStringLiteral("自定义"));
    EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("42222"));
    EXPECT_EQ(s.edtAccounts()->text(), QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;"));
    EXPECT_TRUE(s.edtCodeRule()->isEnabled());
    EXPECT_TRUE(s.edtAccounts()->isEnabled());
}

TEST(ChartSettings, CodeRuleTakesDigitsOnlyAndAtMostNine)
{
    AccountSettings s;
    // The field starts with five digits, which would use up most of the nine places.
    s.edtCodeRule()->clear();
    type(s.edtCodeRule(), QStringLiteral("4a2-2 2１23456789"));
    // The letter, the dash, the space and the full-width "１" are refused, which leaves 4, 2, 2, 2,
    // 2, 3, 4, 5, 6. The field is then full, and 7, 8 and 9 are dropped.
    EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("422223456"));
}

TEST(ChartSettings, AccountSetPresetSelectsAKnownStandardOnly)
{
    AccountSettings s;
    choose(s, QStringLiteral("建设单位"));
    choose(s, QStringLiteral("自定义"));

    // A standard the list does not have: the texts are the account set's, the list and the
    // locks stay as they were.
    s.presetFromAccountSet(QStringLiteral("某行业会计制度"), QStringLiteral("甲=0;乙=1;"), QStringLiteral("4332"));
    EXPECT_EQ(s.cmbZhunZe()->currentText(), QStringLiteral("自定义"));
    EXPECT_EQ(s.edtAccounts()->text(), QStringLiteral("甲=0;乙=1;"));
    EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("4332"));
    EXPECT_TRUE(s.edtCodeRule()->isEnabled());
    EXPECT_TRUE(s.edtAccounts()->isEnabled());

    // A known one is selected without the click handling: the account set's texts stay.
    s.presetFromAccountSet(QStringLiteral("2007新会计准则"), QStringLiteral("资产=0;负债=1;"), QStringLiteral("4222"));
    // The rule "4222" and the shorter list of kinds are not this standard's own "42222" row, so
    // they show that selecting it did not overwrite the given texts. The locks still follow the
    // standard.
    EXPECT_EQ(s.cmbZhunZe()->currentText(), QStringLiteral("2007新会计准则"));
    EXPECT_EQ(s.edtAccounts()->text(), QStringLiteral("资产=0;负债=1;"));
    EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("4222"));
    EXPECT_FALSE(s.edtCodeRule()->isEnabled());
    EXPECT_FALSE(s.edtAccounts()->isEnabled());
}

TEST(ChartSettings, T3FactsReachTheChartPageUnlessCustomOffTheOneKeyPage)
{
    t3::TT3ZTInfo info;
    info.AccountKind = QStringLiteral("2007年新会计准则");
    // Neither standard used below has this rule, so a copied value can be told from one that was
    // left alone.
    info.CodeRules = QStringLiteral("4222");
    info.AccountType = QStringLiteral("资产;负债;共同;权益;成本;损益;");
    info.AccountTypeStr = QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;");

    struct Case {
        const char* standard;
        bool oneKey;
        bool copied;
    };
    // The chart page's own fields are spared in one combination only: "自定义" chosen and the reading
    // not started from the one-key page.
    const Case cases[] = {{"自定义", false, false}, {"自定义", true, true}, {"建设单位", false, true}};
    for (const Case& c : cases) {
        AccountSettings s;
        app::T3ImportFields fields;
        choose(s, QString::fromUtf8(c.standard));
        // Read after choose(), so it is "42222" for "自定义" and "322" for "建设单位", not the widget's
        // starting rule.
        const QString ruleBefore = s.edtCodeRule()->text();
        app::showT3ZTInfo(info, c.oneKey, fields, s);
        // The one-key page's fields are filled in all three cases, whether or not the chart page
        // takes the values.
        EXPECT_EQ(fields.IedtT3AccountKind()->text(), info.AccountKind);
        EXPECT_EQ(fields.IedtT3CodeRules()->text(), info.CodeRules);
        EXPECT_EQ(fields.IedtT3CodePosition()->text(), info.AccountType);
        EXPECT_EQ(fields.IedtCodeRule()->text(), info.CodeRules);
        EXPECT_EQ(fields.IedtAccounts()->text(), info.AccountTypeStr);
        EXPECT_EQ(s.edtCodeRule()->text(), c.copied ? info.CodeRules : ruleBefore) << c.standard << c.oneKey;
        // Compares two truth values, so in the spared case the texts must differ. They do, because
        // the row for "自定义" has no "共同=0;".
        EXPECT_EQ(s.edtAccounts()->text() == info.AccountTypeStr, c.copied) << c.standard << c.oneKey;
        // The read-only T3 fields show the facts even when the editable ones are spared.
        EXPECT_EQ(s.edtT3AccountKind()->text(), info.AccountKind);
        EXPECT_EQ(s.edtT3CodeRules()->text(), info.CodeRules);
        EXPECT_EQ(s.edtT3CodePosition()->text(), info.AccountType);
    }
}
