// The voucher import through the window, offscreen, on the demo servers: choosing the account
// set, opening the voucher page, loading a workbook of voucher lines, pressing "导入" and what
// the grid, the summary line and the account set's vouchers and lines show; the clear box; and
// with a T3 account set linked, the ids the import reserves and writes itself.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "import/ImportRun.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/models/ExcelTableModel.h"
#include "app/models/FieldMapModel.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "import/accounting/ImportVoucher.h"

namespace {

const QString kOk = QStringLiteral("成功");

// Lists compared as one readable text, so a failure shows them.
std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

const QStringList kHeaders = {QStringLiteral("日期"),     QStringLiteral("类别"), QStringLiteral("凭证号"),
                              QStringLiteral("科目编码"), QStringLiteral("摘要"), QStringLiteral("借方"),
                              QStringLiteral("贷方"),     QStringLiteral("币种"), QStringLiteral("外币"),
                              QStringLiteral("汇率")};

QStringList line(const char* date, const QString& type, const char* no, const char* account, const QString& summary,
                 const char* debit, const char* credit, const QString& currency = {}, const char* foreign = "",
                 const char* rate = "")
{
    return {QString::fromLatin1(date),    type,     QString::fromLatin1(no),
            QString::fromLatin1(account), summary,  QString::fromLatin1(debit),
            QString::fromLatin1(credit),  currency, QString::fromLatin1(foreign),
            QString::fromLatin1(rate)};
}

const QString kJi = QStringLiteral("记");
const QString kUsd = QStringLiteral("美元");
const QString kExchange = QStringLiteral("汇兑损益结转");

class ImportVoucherWindowTest : public DemoWindowTest {
protected:
    void SetUp() override
    {
        unlinkT3();
        demo::buildDemo(home.file(QStringLiteral("demo")));
        // The account set's books so far: a voucher of two lines, the ids counted past them,
        // and a foreign currency kept on a bank account.
        db()->exec(QStringLiteral(
            "INSERT INTO T_Voucher_TallyVoucher(VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,"
            "VoucherDate,AttachBillCount,Oper_ID,Oper_Date,ErrorMark,MakeVoucherflag,DebitTotal,"
            "CreditTotal) VALUES(1,2014,1,1,'1','2014-01-05','1',1,'2014-01-05',0,0,2000,2000)"));
        db()->exec(QStringLiteral(
            "INSERT INTO T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,InsRow,CWAccountID,summary,debit,credit) VALUES"
            "(1,1,'1',(SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='1001'),'提取备用金',2000,0),"
            "(2,1,'2',(SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='100201'),'提取备用金',0,2000)"));
        db()->exec(QStringLiteral(
            "INSERT OR REPLACE INTO BuildID(Class_Name,ClassCurID) VALUES('T_VOUCHER_TALLYVOUCHER',2),"
            "('T_VOUCHER_TALLYVOUCHERDETAIL',3)"));
        db()->exec(QStringLiteral(
            "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,u_symbol,bStandard,"
            "MaxDeviationValue,ConvertStyle,iRateType,iTypeStyle) "
            "VALUES(2,1,'00000',1,'USD','美元','$',0,0.01,0,1,0)"));
        db()->exec(
            QStringLiteral("UPDATE T_Accounts_Use SET CurrencyTypeID=2,bForeignCurrency=1 WHERE AccountCode='100203'"));
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=3 WHERE Class_Name='T_CN_CURRENCYTYPE'"));
        open();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
    }
    void TearDown() override { unlinkT3(); }

    // The T3 link is global: a test that makes one must not leave later imports in T3 mode.
    static void unlinkT3()
    {
        chosenSets().ZTT3Name.clear();
        chosenSets().DBT3Name.clear();
        chosenSets().ZTT3Code.clear();
        chosenSets().ZTT3iYear.clear();
    }

    QString value(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? QString() : r.value(0, 0).toString();
    }
    int counter(const char* table) const
    {
        return value(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='%1'").arg(QLatin1String(table)))
            .toInt();
    }
    // Each voucher: type word-number|date|year/period|debit total|credit total|lines, by id.
    QStringList vouchers() const
    {
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT t.TypeWord,v.VoucherNo,substr(v.VoucherDate,1,10),v.YearNO,v.PeriodNO,v.DebitTotal,v.CreditTotal,"
            "(SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail d WHERE d.Voucher_ID=v.VoucherID) "
            "FROM T_Voucher_TallyVoucher v LEFT JOIN T_voucher_Type t ON t.s_ID=v.VoucherTypeID ORDER BY v.VoucherID"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1-%2|%3|%4/%5|%6|%7|%8")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                            r.value(i, 3).toString(), r.value(i, 4).toString())
                       .arg(r.value(i, 5).toDouble())
                       .arg(r.value(i, 6).toDouble())
                       .arg(r.value(i, 7).toInt());
        return out;
    }

    void chooseThroughTheDialog()
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, demo::kDemoAccountSet, error, w))
            << error.toStdString();
    }
    void linkT3ThroughTheDialog(const QString& name)
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblT3, [w] { w->IniT3ZTInfo(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::T3, host, name, error, w)) << error.toStdString();
    }
    void openVoucherPage()
    {
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("会计凭证导入"));
    }
    void load(const std::vector<QStringList>& rows, const QStringList& headers = kHeaders)
    {
        loadWorkbook(rows, headers, QStringLiteral("vouchers.xlsx"));
    }

    void press() { window->ui().btnGOAccount->click(); }
    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbVoucher")); }
    QString summaryFor(const QStringList& verdicts) const
    {
        const int ok = int(verdicts.count(kOk));
        return QStringLiteral("导入完成(总计：%1行;成功导入：%2行;失败：%3行)")
            .arg(verdicts.size())
            .arg(ok)
            .arg(int(verdicts.size()) - ok);
    }
};

// Several vouchers, a foreign-currency line, an exchange-gain line in that currency, a voucher
// that does not balance and a date outside the periods, with the demo's voucher kept.
TEST_F(ImportVoucherWindowTest, EachRowGetsItsVerdictAndTheVouchersAndLinesAreWritten)
{
    chooseThroughTheDialog();
    openVoucherPage();
    load({
        line("2014-03-05", kJi, "1", "1001", QStringLiteral("收款"), "1,234.50", ""),
        line("2014-03-05", kJi, "1", "6001", QStringLiteral("收款"), "", "1234.50"),
        line("2014-03-06", kJi, "2", "100203", QStringLiteral("收到美元"), "650", "", kUsd, "100", "6.5"),
        line("2014-03-06", kJi, "2", "6001", QStringLiteral("收到美元"), "", "650"),
        line("2014-03-07", kJi, "3", "9999", QStringLiteral("无此科目"), "10", ""),
        line("2013-12-31", kJi, "4", "1001", QStringLiteral("期间之外"), "10", ""),
        line("2013-12-31", kJi, "4", "6001", QStringLiteral("期间之外"), "", "10"),
        line("2014-03-31", kJi, "5", "100203", kExchange, "30", "", kUsd, "50", "6.5"),
        line("2014-03-31", kJi, "5", "660302", kExchange, "", "30"),
    });
    clearBox()->setChecked(false);
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();

    const QString outside = QStringLiteral("凭证[记-4]的日期[2013-12-31]不在任何会计期间内");
    const QStringList want = {kOk,     kOk,     kOk, kOk, QStringLiteral("凭证[记-3]借贷不平衡（借方10.00，贷方0.00）"),
                              outside, outside, kOk, kOk};
    EXPECT_EQ(joined(results()), joined(want));
    // A refused row stands out and can be put right in the grid; an imported one is locked.
    const app::ExcelTableModel& model = *window->excelModel();
    for (int r = 0; r < model.rowCount(); ++r) {
        const bool failed = want[r] != kOk;
        for (int c = 1; c < model.columnCount(); ++c) {
            EXPECT_EQ(model.data(model.index(r, c), Qt::ForegroundRole).isValid(), failed) << r << "," << c;
            EXPECT_EQ(bool(model.flags(model.index(r, c)) & Qt::ItemIsEditable), failed) << r << "," << c;
        }
    }
    EXPECT_EQ(summary(), summaryFor(want));
    EXPECT_TRUE(window->state().IfImport);

    // The demo's voucher stays; each new voucher has its period from its date and its totals
    // from its lines; the one outside the periods is not there.
    const QStringList all = vouchers();
    EXPECT_EQ(joined(all.mid(0, 1)), joined({QStringLiteral("记-1|2014-01-05|2014/1|2000|2000|2")}));
    EXPECT_TRUE(all.contains(QStringLiteral("记-1|2014-03-05|2014/3|1234.5|1234.5|2"))) << joined(all);
    EXPECT_TRUE(all.contains(QStringLiteral("记-2|2014-03-06|2014/3|650|650|2"))) << joined(all);
    EXPECT_TRUE(all.contains(QStringLiteral("记-5|2014-03-31|2014/3|30|30|2"))) << joined(all);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo='4'")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail d JOIN T_Voucher_TallyVoucher v "
                                   "ON v.VoucherID=d.Voucher_ID WHERE v.VoucherNo IN ('3','4')")),
              QStringLiteral("0"));

    // The foreign line keeps its currency, amount and rate; the exchange-gain line in that
    // currency is written without a foreign amount.
    const db::QueryResult f = db()->query(QStringLiteral(
        "SELECT c.u_Name,d.ForeignCurMoney,d.ForeignCurRate,d.summary FROM T_Voucher_TallyVoucherDetail d "
        "JOIN T_Accounts_Use a ON a.AccountID=d.CWAccountID LEFT JOIN T_CN_CurrencyType c ON c.s_ID=d.CurrencyTypeID "
        "WHERE a.AccountCode='100203' ORDER BY d.s_ID"));
    ASSERT_EQ(f.rowCount(), 2);
    EXPECT_EQ(f.value(0, 0).toString(), kUsd);
    EXPECT_DOUBLE_EQ(f.value(0, 1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(f.value(0, 2).toDouble(), 6.5);
    EXPECT_EQ(f.value(1, 0).toString(), kUsd);
    EXPECT_DOUBLE_EQ(f.value(1, 1).toDouble(), 0);
    EXPECT_EQ(f.value(1, 3).toString(), kExchange);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), QStringLiteral("0"));

    // A second press is refused; the voucher refused for its date, put right and loaded
    // again, goes in whole.
    press();
    EXPECT_EQ(prompter.texts(), QStringList{imports::kAlreadyImported});
    const qsizetype before = vouchers().size();
    load({line("2014-04-01", kJi, "4", "1001", QStringLiteral("改正日期"), "10", ""),
          line("2014-04-01", kJi, "4", "6001", QStringLiteral("改正日期"), "", "10")});
    EXPECT_FALSE(window->state().IfImport);
    press();
    EXPECT_EQ(joined(results()), joined({kOk, kOk}));
    EXPECT_EQ(vouchers().size(), before + 1);
    EXPECT_TRUE(vouchers().contains(QStringLiteral("记-4|2014-04-01|2014/4|10|10|2"))) << joined(vouchers());
}

// With the box ticked the sheet's vouchers replace all those of the account set, lines too.
TEST_F(ImportVoucherWindowTest, TheClearBoxReplacesTheVouchersAndTheirLines)
{
    chooseThroughTheDialog();
    openVoucherPage();
    ASSERT_TRUE(clearBox()->isChecked()); // ticked when the window opens
    EXPECT_EQ(clearBox()->text(), QStringLiteral("清空凭证数据"));
    load({line("2014-02-10", kJi, "8", "1001", QStringLiteral("新凭证"), "5", ""),
          line("2014-02-10", kJi, "8", "6001", QStringLiteral("新凭证"), "", "5")});
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    EXPECT_EQ(joined(vouchers()), joined({QStringLiteral("记-8|2014-02-10|2014/2|5|5|2")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), QStringLiteral("2"));
}

// A sheet without a date in any row sends nothing: the ticked box clears nothing either.
TEST_F(ImportVoucherWindowTest, ASheetWithoutDatesClearsNothing)
{
    chooseThroughTheDialog();
    openVoucherPage();
    ASSERT_TRUE(clearBox()->isChecked());
    const QStringList before = vouchers();
    ASSERT_EQ(before.size(), 1);
    load({line("", kJi, "1", "1001", QStringLiteral("无日期"), "5", ""),
          line(" ", kJi, "1", "6001", QStringLiteral("无日期"), "", "5")});
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(), (QStringList{QStringLiteral("日期为空"), QStringLiteral("日期为空")}));
    EXPECT_EQ(joined(vouchers()), joined(before));
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_FALSE(window->ui().Timer1->isActive());
}

// A sheet without a column the vouchers need stops before anything is sent: the ticked box
// clears nothing, the rows keep no verdict and may be imported once the sheet is put right.
TEST_F(ImportVoucherWindowTest, AMissingRequiredColumnIsToldAndLosesNothing)
{
    chooseThroughTheDialog();
    openVoucherPage();
    ASSERT_TRUE(clearBox()->isChecked());
    const QStringList before = vouchers();
    load({{QStringLiteral("2014-03-05"), kJi, QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("5")}},
         kHeaders.mid(0, 4) << QStringLiteral("借方"));
    press();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries().front().kind, QStringLiteral("error"));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("缺少必须的列——贷方")))
        << prompter.lastText().toStdString();
    EXPECT_EQ(results(), QStringList{QString()});
    EXPECT_EQ(joined(vouchers()), joined(before));
    EXPECT_FALSE(window->state().IfImport);
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    EXPECT_FALSE(window->ui().Timer1->isActive());
}

// With the demo's T3 account set linked, the import copies the T3 voucher types, reserves a
// block of voucher ids as large as the T3 vouchers and one of line ids as large as the sheet,
// and the vouchers and lines carry the ids of those blocks.
TEST_F(ImportVoucherWindowTest, WithT3LinkedTheIdsAreReservedAndTheT3TypesCopied)
{
    chooseThroughTheDialog();
    linkT3ThroughTheDialog(QStringLiteral("001_2014"));
    ASSERT_EQ(chosenSets().DBT3Name, QStringLiteral("UFDATA_001_2014"));
    const int t3Vouchers = db::Connection::open(connections::T3ConStr(chosenSets().DBT3Name))
                               ->query(accounting::kT3VoucherCount)
                               .value(0, 0)
                               .toInt();
    ASSERT_GT(t3Vouchers, 0);
    const int firstVoucher = counter("T_VOUCHER_TALLYVOUCHER");
    const int firstLine = counter("T_VOUCHER_TALLYVOUCHERDETAIL");

    openVoucherPage();
    clearBox()->setChecked(false);
    const QString zhuan = QStringLiteral("转");
    load({line("2014-03-05", zhuan, "1", "1001", QStringLiteral("转账"), "5", ""),
          line("2014-03-05", zhuan, "1", "6001", QStringLiteral("转账"), "", "5"),
          line("2014-03-06", kJi, "2", "100203", QStringLiteral("美元"), "65", "", kUsd, "10", "6.5"),
          line("2014-03-06", kJi, "2", "6001", QStringLiteral("美元"), "", "65"),
          line("2014-03-07", kJi, "3", "8888", QStringLiteral("无此科目"), "1", "")});
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    const QStringList want = {kOk, kOk, kOk, kOk, QStringLiteral("凭证[记-3]借贷不平衡（借方1.00，贷方0.00）")};
    EXPECT_EQ(joined(results()), joined(want));
    EXPECT_EQ(summary(), summaryFor(want));

    EXPECT_EQ(counter("T_VOUCHER_TALLYVOUCHER"), firstVoucher + t3Vouchers);
    EXPECT_EQ(counter("T_VOUCHER_TALLYVOUCHERDETAIL"), firstLine + 5);
    for (const QString& word : {QStringLiteral("收"), QStringLiteral("付"), zhuan, kJi})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_voucher_Type WHERE TypeWord='%1'").arg(word)),
                  QStringLiteral("1"))
            << word.toStdString();

    // The new vouchers take the first ids of their block, in sheet order, and so do the lines.
    const db::QueryResult v = db()->query(QStringLiteral(
        "SELECT v.VoucherID,t.TypeWord,v.VoucherNo FROM T_Voucher_TallyVoucher v JOIN T_voucher_Type t "
        "ON t.s_ID=v.VoucherTypeID WHERE v.VoucherDate>='2014-03-01' ORDER BY v.VoucherID"));
    ASSERT_GE(v.rowCount(), 2);
    EXPECT_EQ(v.value(0, 0).toInt(), firstVoucher);
    EXPECT_EQ(v.value(0, 1).toString(), zhuan);
    EXPECT_EQ(v.value(1, 0).toInt(), firstVoucher + 1);
    EXPECT_EQ(v.value(1, 1).toString(), kJi);
    const db::QueryResult l = db()->query(
        QStringLiteral("SELECT s_ID,Voucher_ID FROM T_Voucher_TallyVoucherDetail WHERE Voucher_ID>=%1 ORDER BY s_ID")
            .arg(firstVoucher));
    ASSERT_EQ(l.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.value(i, 0).toInt(), firstLine + i) << i;
        EXPECT_EQ(l.value(i, 1).toInt(), firstVoucher + i / 2) << i;
    }
    // The demo's voucher is kept under its own id.
    EXPECT_EQ(joined(vouchers().mid(0, 1)), joined({QStringLiteral("记-1|2014-01-05|2014/1|2000|2000|2")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), QStringLiteral("0"));
}

} // namespace

// Dates that read either way are asked about before the run; the order answered and the ones
// the values showed stand in the map grid's 日期顺序 column. Negatives in brackets land negative.
TEST_F(ImportVoucherWindowTest, ADateColumnThatReadsEitherWayIsAskedAndShownInTheMap)
{
    chooseThroughTheDialog();
    openVoucherPage();
    load({
        line("01/04/2014", kJi, "6", "1001", QStringLiteral("冲销"), "(20.50)", ""),
        line("01/04/2014", kJi, "6", "6001", QStringLiteral("冲销"), "", "20.50-"),
    });
    TfrmMain::ImportPage* page = nullptr;
    for (TfrmMain::ImportPage& p : window->importPages())
        if (p.kind && p.kind->id == imports::KindId::Voucher)
            page = &p;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->grid->isColumnHidden(app::FieldMapModel::DateOrderColumn));
    prompter.answer(true); // 日.月.年
    press();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("ask"));
    EXPECT_EQ(prompter.entries()[0].text,
              QStringLiteral("列“日期”的日期（如“01/04/2014”）可按日.月.年读，也可按月/日/年读，请指定日期顺序。\r\n"
                             "按日.月.年（日在前）读吗？选“否”按月/日/年（月在前）读。"));
    EXPECT_EQ(joined(results()), joined({kOk, kOk}));
    EXPECT_TRUE(vouchers().contains(QStringLiteral("记-6|2014-04-01|2014/4|-20.5|-20.5|2"))) << joined(vouchers());
    QAbstractItemModel* m = page->grid->model();
    EXPECT_EQ(m->headerData(app::FieldMapModel::DateOrderColumn, Qt::Horizontal).toString(),
              QStringLiteral("日期顺序"));
    EXPECT_EQ(m->data(m->index(0, app::FieldMapModel::DateOrderColumn)).toString(), QStringLiteral("日.月.年"));
    // Only the date rows take an order.
    EXPECT_EQ(m->data(m->index(1, app::FieldMapModel::DateOrderColumn)).toString(), QString());
    EXPECT_FALSE(m->flags(m->index(1, app::FieldMapModel::DateOrderColumn)) & Qt::ItemIsEditable);
}
