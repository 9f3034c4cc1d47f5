/*
 * Builds a demo installation: an embedded Vexa server with three account sets and, in a folder
 * below it, a T3 server with invented books for a trading company and a restaurant. buildDemo
 * makes both servers, takes back its work when that fails, and on request adds template, reports
 * and settings. fillDemoT3Year makes one year of books: Books draws vouchers in memory from a
 * seeded generator, closes them on the sums of profitAndLoss, and the writers store everything in
 * one transaction. Balances are summed from the same vouchers that are stored, and a following
 * year opens with those balances, so years must be filled in order.
 */
#include "demo/Demo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "embedded/Sqlite.h"
#include "embedded/Server.h"
#include "embedded/T3StandIn.h"
#include "embedded/VexaAccountSet.h"
#include "demo/DemoReports.h"

namespace demo {

using namespace embedded;

namespace {

using embedded::sqlite::Handle;
using embedded::sqlite::run;

// Rounds to two decimals, halves away from zero: 4.567 becomes 4.57. Products such as net times
// tax rate pass through it before they are booked, so binary tails do not pile up in the sums.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// ---- the company's basic data -------------------------------------------------------

struct Coded {
    const char* code;
    const char* name;
    const char* extra; // department of a person, class of a customer/vendor/item, …
};

// Two digits per level: 0301 and 0302 lie below 03. office picks among these seven by index, and
// insertBasicData marks 03 alone as having departments below it, so a new entry touches both
// places.
const Coded kDepartments[] = {
    {"01", "综合办公室", ""}, {"02", "财务部", ""}, {"03", "销售部", ""}, {"0301", "销售一部", ""},
    {"0302", "销售二部", ""}, {"04", "采购部", ""}, {"05", "仓储部", ""},
};

// The order counts: travel picks the entries at index 3 to 7, that is 004 to 008. The opening
// balances also name 004 with 0301 and 006 with 04, which must stay in step with the departments
// here.
const Coded kPersons[] = {
    {"001", "王建国", "01"}, {"002", "李晓梅", "02"}, {"003", "张会计", "02"}, {"004", "赵强", "0301"},
    {"005", "孙丽", "0302"}, {"006", "周杰", "04"},   {"007", "吴敏", "05"},   {"008", "郑华", "0301"},
};

const Coded kCustomerClasses[] = {{"01", "批发客户", ""}, {"02", "零售客户", ""}};
const Coded kVendorClasses[] = {{"01", "商品供应商", ""}, {"02", "办公用品供应商", ""}};

// One layout for customers and vendors alike; cls is a code of kCustomerClasses in the one table
// and of kVendorClasses in the other. Missing details are empty strings, not null pointers,
// because u and the inserts read each field.
struct Partner {
    const char* code;
    const char* name;
    const char* abbr;
    const char* cls;
    const char* taxNo;
    const char* bank;
    const char* account;
    const char* person;
    const char* phone;
    const char* address;
    const char* postcode;
};

// The first four are the ones Books::customer picks from, so a customer inserted before them
// changes who appears in the vouchers. C004 is also named directly by dollarReceipt.
const Partner kCustomers[] = {
    {"C001", "北京百货大楼有限公司", "百货大楼", "01", "110101600012345", "工商银行王府井支行", "0200001009014411111",
     "刘经理", "010-65120001", "北京市东城区王府井大街255号", "100006"},
    {"C002", "天津华联商厦有限公司", "华联商厦", "01", "120102700023456", "建设银行和平支行", "12001605000052500001",
     "陈主任", "022-27301122", "天津市和平区南京路189号", "300041"},
    {"C003", "上海东方电子商城", "东方电子", "01", "310104800034567", "中国银行徐汇支行", "437659230011", "黄先生",
     "021-64871234", "上海市徐汇区漕溪北路88号", "200030"},
    {"C004", "香港嘉利贸易公司", "嘉利贸易", "01", "", "中国银行香港分行", "012-875-0-012345-6", "Mr. Lee",
     "852-25212345", "香港九龙弥敦道132号", ""},
    {"C005", "石家庄海燕文具店", "海燕文具", "02", "130102900045678", "农业银行长安支行", "50100104000456", "马女士",
     "0311-86051234", "石家庄市长安区中山东路66号", "050011"},
    {"C006", "保定明远办公设备商行", "明远办公", "02", "130602100056789", "工商银行保定分行", "0409001109000123",
     "杨老板", "0312-5021234", "保定市竞秀区朝阳北大街501号", "071051"},
};

// Books::vendor picks among these four by index, whatever their class.
const Partner kVendors[] = {
    {"V001", "广州创维电子有限公司", "创维电子", "01", "440106200067890", "工商银行天河支行", "3602000109001234567",
     "何经理", "020-38761234", "广州市天河区天河路385号", "510620"},
    {"V002", "深圳宏达数码科技有限公司", "宏达数码", "01", "440300300078901", "招商银行深圳分行", "755912345610001",
     "林先生", "0755-83451234", "深圳市福田区深南中路1002号", "518031"},
    {"V003", "杭州晨光纸业有限公司", "晨光纸业", "02", "330106400089012", "建设银行西湖支行", "33001617835059001234",
     "钱主管", "0571-87651234", "杭州市西湖区文三路90号", "310012"},
    {"V004", "北京得力文具批发中心", "得力文具", "02", "110108500090123", "北京银行海淀支行", "01090312300120105123",
     "宋经理", "010-82561234", "北京市海淀区中关村大街18号", "100080"},
};

// 0201 and 0202 lie below 02. insertBasicData derives the grade from the code length and treats 02
// as the one class with others below it.
const Coded kInventoryClasses[] =
    {{"01", "办公用品", ""}, {"02", "电子产品", ""}, {"0201", "电脑整机", ""}, {"0202", "电脑配件", ""}};

// An item without an auxiliary unit has an empty auxUnit and rate 1; with one, rate says how many
// units it holds, as 8 packs of paper to the case.
struct Item {
    const char* code;
    const char* name;
    const char* model; // 规格型号
    const char* cls;
    const char* unit;
    const char* auxUnit;
    double rate; // base units per auxiliary unit
    double price;
};

const Item kInventory[] = {
    {"0101001", "A4复印纸", "70g 500张", "01", "包", "箱", 8, 22},
    {"0101002", "签字笔", "0.5mm 黑色", "01", "支", "盒", 12, 2.5},
    {"0101003", "文件夹", "A4 双夹", "01", "个", "箱", 50, 6},
    {"0201001", "台式电脑", "i5/8G/500G", "0201", "台", "", 1, 3600},
    {"0201002", "笔记本电脑", "14英寸", "0201", "台", "", 1, 4800},
    {"0202001", "液晶显示器", "21.5英寸", "0202", "台", "", 1, 780},
    {"0202002", "无线鼠标", "2.4G", "0202", "个", "箱", 20, 45},
    {"0202003", "机械键盘", "104键", "0202", "个", "箱", 10, 160},
    // Goods sold by the box and by the case: their units are the auxiliary units of others.
    {"0101004", "签字笔（整盒）", "0.5mm 黑色 12支", "01", "盒", "", 1, 28},
    {"0101005", "A4复印纸（整箱）", "70g 8包", "01", "箱", "", 1, 170},
};

const Coded kProjectClasses[] = {{"01", "基建项目", ""}, {"02", "信息化项目", ""}};
// extra is the project class. Books::project picks between the first two, so 003 is listed without
// costs booked on it.
const Coded kProjects[] = {{"001", "新仓库建设", "01"}, {"002", "办公楼装修", "01"}, {"003", "财务软件实施", "02"}};

// writeVouchers takes these in turn, voucher by voucher through the year. The checker is a third
// person, so nobody checks a voucher of their own.
const char* const kMakers[] = {"张会计", "王建国"};
const char* const kAuditor = "李晓梅";

// From this year on the company's books show what a year brings: the warehouse became the
// logistics department, a customer came, and the company opened an account at a further bank.
constexpr int kChangedYear = 2014;
const Partner kNewCustomer =
    {"C007",
     "廊坊新世纪商贸有限公司",
     "新世纪商贸",
     "01",
     "131001200067891",
     "工商银行廊坊分行",
     "0410001109000456",
     "于经理",
     "0316-2021234",
     "廊坊市广阳区新华路168号",
     "065000"};

QString departmentName(const Coded& d, int year)
{
    // The code stays 05 and the name alone changes, so balances carried from the year before still
    // find their department.
    if (year >= kChangedYear && QString::fromLatin1(d.code) == QLatin1String("05"))
        return QStringLiteral("仓储物流部");
    return QString::fromUtf8(d.name);
}

// The T3 chart of a year: the company chart, a petty-cash account kept per department, from
// kChangedYear on the account at the new bank; without business units (the restaurant of
// account 002) no account keeps customers or suppliers.
std::vector<ChartAccount> t3Chart(int year, bool withUnits)
{
    std::vector<ChartAccount> chart;
    // The account is taken by value, so its flags can be changed here without touching the chart
    // it comes from.
    for (ChartAccount a : chartOf2007()) {
        if (!withUnits)
            a.customers = a.suppliers = false;
        chart.push_back(a);
        // The added account goes in right behind its neighbour 122102, which keeps the chart in
        // code order.
        if (a.code == QLatin1String("122102")) {
            ChartAccount cash;
            cash.code = QStringLiteral("122103");
            cash.name = QStringLiteral("备用金");
            cash.category = a.category;
            cash.departments = true;
            chart.push_back(cash);
        }
        if (a.code == QLatin1String("100203") && year >= kChangedYear) {
            // Copied from 100203 to inherit category and bank flag. The currency is cleared
            // because this account is kept in home currency; left in, its sheet would be set up as
            // a foreign currency one.
            ChartAccount bank = a;
            bank.code = QStringLiteral("100204");
            bank.name = QStringLiteral("农业银行");
            bank.currency.clear();
            chart.push_back(bank);
        }
    }
    return chart;
}

// ---- vouchers and balances ----------------------------------------------------------

struct Dims {
    // An empty string means that the line or balance names nothing of that kind; the writers store
    // it as NULL.
    QString dept, person, cus, sup, item;
    bool operator<(const Dims& o) const
    {
        // Two keys are equal only when all five fields agree, so sums per account and dimensions
        // stay apart for each combination.
        return std::tie(dept, person, cus, sup, item) < std::tie(o.dept, o.person, o.cus, o.sup, o.item);
    }
    bool any() const
    {
        return !(dept.isEmpty() && person.isEmpty() && cus.isEmpty() && sup.isEmpty() && item.isEmpty());
    }
};

// One line of a voucher. md and mc are the debit and credit amount, of which one normally stays 0;
// mdF and mcF are the same in foreign currency, ndS and ncS the quantities. writeVouchers relies
// on md being zero or not to tell the sides apart.
struct Line {
    QString code;
    QString digest;
    double md = 0, mc = 0, mdF = 0, mcF = 0, rate = 0, ndS = 0, ncS = 0;
    Dims dims;
    QString settle, noteNo;
};

// The day is a placeholder until generate spreads the vouchers over the month. The number is not
// kept here: writeVouchers gives it out by position, so the order in the month's list matters.
struct Voucher {
    QString csign;
    int day = 1;
    int idoc = 0;
    std::vector<Line> lines;
};

// Signed sums (debit positive) of one account and dimension set.
struct Amounts {
    double amount = 0, foreign = 0, qty = 0;
};

// The turnover of one period with the two sides kept apart, since the balance tables store debit
// and credit separately.
struct Movement {
    double md = 0, mc = 0, mdF = 0, mcF = 0, ndS = 0, ncS = 0;
};

// One year's books in memory. The caller sets opening, runs generate, drops the partners if they
// are not wanted, and then calls close with sums taken from the generated months. Vouchers and
// balances are written after that, or December would lack the closing entries.
class Books {
public:
    // The seed comes from year and size, so the same pair gives the same books: 2013 with size 1
    // seeds 20130101+14091+1 = 20144193. Each draw moves the generator on, so one more pick
    // anywhere changes the vouchers after it. A size below 1 makes the volume of 1.
    explicit Books(int year, int size)
        : m_year(year), m_size(std::max(1, size)), m_rng(quint32(20130101 + year * 7 + size))
    {
    }

    std::map<std::pair<QString, Dims>, Amounts> opening; // by leaf code and dimensions
    // Index 0 is January; close adds to index 11.
    std::vector<std::vector<Voucher>> months = std::vector<std::vector<Voucher>>(12);

    double rateOf(int month) const
    {
        // Multiplying by 100 before cents and dividing after it rounds to four decimals. March
        // 2013 gives 6.28-0.045 = 6.235, March 2014 gives 6.10+0.024 = 6.124.
        return cents((m_year <= 2013 ? 6.28 - 0.015 * month : 6.10 + 0.008 * month) * 100) / 100;
    }

    // Fills the twelve months. Days are handed out last, by position: with 16 vouchers the first
    // falls on day 1 and the last on 1+15*27/16 = 26. The result stays below 28, so it fits
    // February and comes before the closing vouchers.
    void generate()
    {
        for (int m = 1; m <= 12; ++m) {
            std::vector<Voucher>& out = months[size_t(m - 1)];
            // A cycle makes 12 vouchers: four kinds twice and four kinds once. With size 1 and the
            // four vouchers of payroll, cost and depreciation, January 2013 has 16.
            const int cycles = m_size;
            for (int c = 0; c < cycles; ++c) {
                for (int twice = 0; twice < 2; ++twice) {
                    sale(out);
                    receipt(out);
                    purchase(out);
                    payment(out);
                }
                travel(out);
                office(out);
                withdrawal(out);
                bankFee(out);
            }
            // Comes after the cycles because it books the cost that their sales have added up.
            salaries(out);
            depreciation(out);
            if (m % 3 == 0)
                dollarReceipt(out, m);
            if (m % 3 == 2)
                project(out);
            // These vouchers use customer C007 and account 100204, which insertBasicData and
            // t3Chart add from the same year on. The three year tests have to agree, or lines
            // would name a customer or account that the year does not have.
            if (m_year >= kChangedYear && m % 3 == 1) {
                newCustomerSale(out);
                newBankDeposit(out);
            }
            // Days ascend through the month in the order made.
            for (size_t i = 0; i < out.size(); ++i)
                out[i].day = 1 + int(i * 27 / std::max<size_t>(1, out.size()));
        }
    }

    // Books kept without business units: no line and no opening balance names a customer or
    // a supplier.
    void dropPartners()
    {
        for (auto& month : months)
            for (Voucher& v : month)
                for (Line& l : v.lines) {
                    l.dims.cus.clear();
                    l.dims.sup.clear();
                }
        // Clearing the partner makes keys equal that differed before, so their amounts are added
        // up: the starting balances of 1122, 80000, 60000 and 39200, become one of 179200.
        // Assigning instead of adding would keep just the last.
        std::map<std::pair<QString, Dims>, Amounts> merged;
        for (const auto& [key, a] : opening) {
            Dims d = key.second;
            d.cus.clear();
            d.sup.clear();
            Amounts& m = merged[{key.first, d}];
            m.amount += a.amount;
            m.foreign += a.foreign;
            m.qty += a.qty;
        }
        opening = merged;
    }

    // Year end: the profit and loss accounts go to 本年利润, and that to 未分配利润.
    void close(const std::map<std::pair<QString, Dims>, double>& plBalances)
    {
        // Day 28 is later than the days generate hands out, so date order and number order still
        // agree.
        Voucher v{QStringLiteral("转"), 28, 0, {}};
        double profit = 0;
        for (const auto& [key, balance] : plBalances) {
            // Balances below half a cent are zero apart from binary tails and get no line.
            if (std::abs(balance) < 0.005)
                continue;
            Line l = line(key.first, QStringLiteral("结转本年损益"));
            // The closing line carries the dimensions of the balance it clears; otherwise the
            // account would reach zero in total but not for each department.
            l.dims = key.second;
            // Balances are debit positive, so an expense of 4000 is cleared by a credit of 4000,
            // and income, being negative, by a debit.
            if (balance > 0)
                l.mc = cents(balance);
            else
                l.md = cents(-balance);
            // Income of 10000 stands as -10000 and costs of 6000 as 6000, which makes the profit
            // 4000. Below zero it is a loss.
            profit -= balance;
            v.lines.push_back(l);
        }
        // A year without profit and loss balances gets neither of the two closing vouchers.
        if (v.lines.empty())
            return;
        Line total = line(QStringLiteral("4103"), QStringLiteral("结转本年损益"));
        // The balancing side: a profit is credited to 4103, a loss debited.
        if (profit >= 0)
            total.mc = cents(profit);
        else
            total.md = cents(-profit);
        v.lines.push_back(total);
        // The second voucher moves the same sum on to 410415, which leaves 4103 at zero for the
        // next year's opening.
        Voucher w{QStringLiteral("转"), 28, 0, {}};
        Line from = line(QStringLiteral("4103"), QStringLiteral("结转本年利润"));
        Line to = line(QStringLiteral("410415"), QStringLiteral("结转本年利润"));
        if (profit >= 0) {
            from.md = cents(profit);
            to.mc = cents(profit);
        } else {
            from.mc = cents(-profit);
            to.md = cents(-profit);
        }
        w.lines = {from, to};
        // The transfer out of 4103 has to follow the voucher that fills it, since numbers are
        // given in this order.
        months[11].push_back(v);
        months[11].push_back(w);
    }

private:
    // Yields 0 to n-1, so n must be positive and no larger than the table it indexes.
    int pick(int n) { return int(m_rng.bounded(n)); }
    // A multiple of ten with both ends included: amount(1000, 8000) gives 10000 to 80000.
    double amount(int low, int high) { return double(low + pick(high - low + 1)) * 10.0; }
    const Partner& customer() { return kCustomers[pick(4)]; } // the wholesale ones
    const Partner& vendor() { return kVendors[pick(4)]; }

    static Line line(const QString& code, const QString& digest)
    {
        Line l;
        l.code = code;
        l.digest = digest;
        return l;
    }

    // The debit equals the two credits: net 10000 brings tax 1700 and a receivable of 11700. Cost
    // and quantity are not booked here but saved up for salaries, here 6000 and floor(10000/160) =
    // 62 pieces.
    void sale(std::vector<Voucher>& out)
    {
        const Partner& c = customer();
        const double net = amount(1000, 8000);
        const double tax = cents(net * 0.17);
        Voucher v{QStringLiteral("转"), 1, 1 + pick(3), {}};
        Line a = line(QStringLiteral("1122"), QStringLiteral("销售商品给") + QString::fromUtf8(c.abbr));
        a.md = net + tax;
        a.dims.cus = QString::fromLatin1(c.code);
        Line b = line(QStringLiteral("6001"), a.digest);
        b.mc = net;
        Line t = line(QStringLiteral("22210102"), a.digest);
        t.mc = tax;
        v.lines = {a, b, t};
        out.push_back(v);
        m_soldCost += cents(net * 0.6);
        m_soldQty += std::floor(net / 160.0);
    }

    // The customer is drawn anew, so a receipt settles no particular sale; it only lowers the
    // receivable of that customer.
    void receipt(std::vector<Voucher>& out)
    {
        const Partner& c = customer();
        const double value = amount(2000, 8000);
        Voucher v{QStringLiteral("收"), 1, 1, {}};
        Line a = line(QStringLiteral("100201"),
                      QStringLiteral("收到") + QString::fromUtf8(c.abbr) + QStringLiteral("货款"));
        a.md = value;
        a.settle = QStringLiteral("202");
        // One counter serves the ZZ and the XJ numbers, so the digits do not repeat within a year.
        // It is raised before use and starts with ZZ000001.
        a.noteNo = QStringLiteral("ZZ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        Line b = line(QStringLiteral("1122"), a.digest);
        b.mc = value;
        b.dims.cus = QString::fromLatin1(c.code);
        v.lines = {a, b};
        out.push_back(v);
    }

    void purchase(std::vector<Voucher>& out)
    {
        const Partner& s = vendor();
        // 150 to 449 pieces at 80 to 139 each. 200 pieces at 100 give stock of 20000, tax of 3400
        // and a debt of 23400. The quantity goes on the stock line, from where writeBalances sums
        // it.
        const double qty = double(150 + pick(300));
        const double price = double(80 + pick(60));
        const double net = cents(qty * price);
        const double tax = cents(net * 0.17);
        Voucher v{QStringLiteral("转"), 1, 1 + pick(2), {}};
        Line a = line(QStringLiteral("1405"),
                      QStringLiteral("从") + QString::fromUtf8(s.abbr) + QStringLiteral("购入商品"));
        a.md = net;
        a.ndS = qty;
        Line t = line(QStringLiteral("22210101"), a.digest);
        t.md = tax;
        Line b = line(QStringLiteral("2202"), a.digest);
        b.mc = net + tax;
        b.dims.sup = QString::fromLatin1(s.code);
        v.lines = {a, t, b};
        out.push_back(v);
    }

    // The counterpart of receipt for vendors: it debits the debt of a vendor drawn anew, not that
    // of a given purchase.
    void payment(std::vector<Voucher>& out)
    {
        const Partner& s = vendor();
        const double value = amount(1800, 5600);
        Voucher v{QStringLiteral("付"), 1, 1, {}};
        Line a = line(QStringLiteral("2202"),
                      QStringLiteral("支付") + QString::fromUtf8(s.abbr) + QStringLiteral("货款"));
        a.md = value;
        a.dims.sup = QString::fromLatin1(s.code);
        Line b = line(QStringLiteral("100201"), a.digest);
        b.mc = value;
        b.settle = QStringLiteral("202");
        b.noteNo = QStringLiteral("ZZ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        v.lines = {a, b};
        out.push_back(v);
    }

    void travel(std::vector<Voucher>& out)
    {
        // Skips the first three persons. Department and person are set together, because an
        // account kept by person is also marked as kept by department in the chart.
        const Coded& p = kPersons[3 + pick(5)];
        const double value = amount(30, 300);
        Voucher v{QStringLiteral("付"), 1, 1 + pick(5), {}};
        Line a = line(QStringLiteral("660202"), QString::fromUtf8(p.name) + QStringLiteral("报销差旅费"));
        a.md = value;
        a.dims.dept = QString::fromLatin1(p.extra);
        a.dims.person = QString::fromLatin1(p.code);
        Line b = line(QStringLiteral("1001"), a.digest);
        b.mc = value;
        v.lines = {a, b};
        out.push_back(v);
    }

    void office(std::vector<Voucher>& out)
    {
        const Coded& d = kDepartments[pick(7)];
        const double value = amount(10, 200);
        Voucher v{QStringLiteral("付"), 1, 1 + pick(3), {}};
        Line a = line(QStringLiteral("660201"), QString::fromUtf8(d.name) + QStringLiteral("购买办公用品"));
        a.md = value;
        a.dims.dept = QString::fromLatin1(d.code);
        Line b = line(QStringLiteral("1001"), a.digest);
        b.mc = value;
        v.lines = {a, b};
        out.push_back(v);
    }

    // Refills the cash that travel and office spend: 2000 to 6000 come in per cycle, while those
    // two take 400 to 5000.
    void withdrawal(std::vector<Voucher>& out)
    {
        const double value = amount(200, 600);
        Voucher v{QStringLiteral("付"), 1, 1, {}};
        Line a = line(QStringLiteral("1001"), QStringLiteral("提取备用金"));
        a.md = value;
        Line b = line(QStringLiteral("100201"), a.digest);
        b.mc = value;
        b.settle = QStringLiteral("201");
        b.noteNo = QStringLiteral("XJ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        v.lines = {a, b};
        out.push_back(v);
    }

    void bankFee(std::vector<Voucher>& out)
    {
        // Gives 5.00 to 64.99.
        const double value = cents(5 + pick(60) + pick(100) / 100.0);
        Voucher v{QStringLiteral("付"), 1, 1, {}};
        Line a = line(QStringLiteral("660302"), QStringLiteral("银行手续费"));
        a.md = value;
        Line b = line(QString::fromLatin1(pick(2) ? "100201" : "100202"), a.digest);
        b.mc = value;
        v.lines = {a, b};
        out.push_back(v);
    }

    // Books three vouchers in a month with sales: cost of goods, payroll accrued and payroll paid.
    // It also empties the running totals that sale fills.
    void salaries(std::vector<Voucher>& out)
    {
        // Cost of the goods sold this month, then the payroll.
        if (m_soldCost > 0) {
            Voucher c{QStringLiteral("转"), 1, 0, {}};
            Line a = line(QStringLiteral("6401"), QStringLiteral("结转销售成本"));
            a.md = cents(m_soldCost);
            Line b = line(QStringLiteral("1405"), a.digest);
            b.mc = cents(m_soldCost);
            // The pieces leave stock together with their cost, so 1405 moves in amount and
            // quantity alike.
            b.ncS = m_soldQty;
            c.lines = {a, b};
            out.push_back(c);
            // Without this reset the next month would book this month's cost again.
            m_soldCost = 0;
            m_soldQty = 0;
        }
        Voucher accrue{QStringLiteral("转"), 1, 1, {}};
        // Summed from the lines as they are drawn, so the single credit to 221101 matches them.
        // Six departments give between 9000 and 17000.
        double total = 0;
        for (const char* dept : {"01", "02", "04", "05"}) {
            Line l = line(QStringLiteral("660203"), QStringLiteral("计提本月工资"));
            l.md = amount(150, 300);
            l.dims.dept = QString::fromLatin1(dept);
            total += l.md;
            accrue.lines.push_back(l);
        }
        for (const char* dept : {"0301", "0302"}) {
            Line l = line(QStringLiteral("660103"), QStringLiteral("计提本月工资"));
            l.md = amount(150, 250);
            l.dims.dept = QString::fromLatin1(dept);
            total += l.md;
            accrue.lines.push_back(l);
        }
        Line owed = line(QStringLiteral("221101"), QStringLiteral("计提本月工资"));
        owed.mc = total;
        accrue.lines.push_back(owed);
        out.push_back(accrue);

        Voucher pay{QStringLiteral("付"), 1, 1, {}};
        Line a = line(QStringLiteral("221101"), QStringLiteral("发放上月工资"));
        // Pays exactly what was accrued above, so 221101 ends each month as it began and the
        // opening credit of 40000 stays through the year.
        a.md = total;
        Line b = line(QStringLiteral("100201"), a.digest);
        b.mc = total;
        b.settle = QStringLiteral("202");
        b.noteNo = QStringLiteral("ZZ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        pay.lines = {a, b};
        out.push_back(pay);
    }

    void depreciation(std::vector<Voucher>& out)
    {
        Voucher v{QStringLiteral("转"), 1, 0, {}};
        Line a = line(QStringLiteral("660204"), QStringLiteral("计提本月折旧"));
        // A fixed sum without a draw: 48000 a year, which takes 1602 from an opening credit of
        // 80000 to 128000 at the end of the first year.
        a.md = 4000;
        a.dims.dept = QStringLiteral("01");
        Line b = line(QStringLiteral("1602"), a.digest);
        b.mc = 4000;
        v.lines = {a, b};
        out.push_back(v);
    }

    // Runs in the last month of a quarter, the months for which writeRates also stores a dated
    // rate. 1000 dollars in March 2013 at 6.235 are booked as 6235.00 on both sides; the foreign
    // amount stands on the bank line alone.
    void dollarReceipt(std::vector<Voucher>& out, int m)
    {
        const double usd = amount(100, 800);
        const double rate = rateOf(m);
        Voucher v{QStringLiteral("收"), 1, 1, {}};
        Line a = line(QStringLiteral("100203"), QStringLiteral("收到嘉利贸易美元货款"));
        a.md = cents(usd * rate);
        a.mdF = usd;
        a.rate = rate;
        Line b = line(QStringLiteral("1122"), a.digest);
        // Taken from the rounded debit and not worked out again, so the two sides cannot differ by
        // a cent.
        b.mc = a.md;
        b.dims.cus = QStringLiteral("C004");
        v.lines = {a, b};
        out.push_back(v);
    }

    void project(std::vector<Voucher>& out)
    {
        // Chooses 001 or 002, the two projects that also have opening balances.
        const Coded& p = kProjects[pick(2)];
        const double value = amount(1000, 4000);
        Voucher v{QStringLiteral("付"), 1, 2, {}};
        Line a = line(QStringLiteral("1604"), QString::fromUtf8(p.name) + QStringLiteral("工程款"));
        a.md = value;
        a.dims.item = QString::fromLatin1(p.code);
        Line b = line(QStringLiteral("100202"), a.digest);
        b.mc = value;
        b.settle = QStringLiteral("202");
        b.noteNo = QStringLiteral("ZZ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        v.lines = {a, b};
        out.push_back(v);
    }

    // The customer that came in kChangedYear buys a little each quarter.
    void newCustomerSale(std::vector<Voucher>& out)
    {
        // Runs after salaries, so cost added to m_soldCost here would be booked a month late; the
        // sale leaves those totals alone.
        const double net = amount(300, 900);
        const double tax = cents(net * 0.17);
        Voucher v{QStringLiteral("转"), 1, 1, {}};
        Line a = line(QStringLiteral("1122"), QStringLiteral("销售商品给") + QString::fromUtf8(kNewCustomer.abbr));
        a.md = net + tax;
        a.dims.cus = QString::fromLatin1(kNewCustomer.code);
        Line b = line(QStringLiteral("6001"), a.digest);
        b.mc = net;
        Line t = line(QStringLiteral("22210102"), a.digest);
        t.mc = tax;
        v.lines = {a, b, t};
        out.push_back(v);
    }

    // Money moved to the account at the new bank.
    void newBankDeposit(std::vector<Voucher>& out)
    {
        // A transfer between two of the company's own bank accounts, so it changes neither profit
        // nor what partners owe.
        const double value = amount(1000, 3000);
        Voucher v{QStringLiteral("付"), 1, 1, {}};
        Line a = line(QStringLiteral("100204"), QStringLiteral("转存农业银行"));
        a.md = value;
        a.settle = QStringLiteral("202");
        a.noteNo = QStringLiteral("ZZ%1").arg(++m_note, 6, 10, QLatin1Char('0'));
        Line b = line(QStringLiteral("100201"), a.digest);
        b.mc = value;
        v.lines = {a, b};
        out.push_back(v);
    }

    int m_year;
    int m_size;
    QRandomGenerator m_rng;
    // Cost, and below it the quantity, of the goods sold since salaries last ran.
    double m_soldCost = 0;
    double m_soldQty = 0;
    int m_note = 0;
};

// A balance as written in the source; liabilities and equity are negative. foreign and qty stay 0
// for accounts that keep neither.
struct OpeningEntry {
    const char* code;
    double amount; // debit positive
    double foreign;
    double qty;
    Dims dims;
};

// The entries sum to zero and must go on doing so, since nothing later evens them out. The last
// five balance among themselves: 2000+1500+180000+60000 against the loan of 243500. The 62800 on
// 100203 are 10000 dollars at 6.28.
std::vector<OpeningEntry> startingBalances()
{
    auto cus = [](const char* c) {
        Dims d;
        d.cus = QString::fromLatin1(c);
        return d;
    };
    auto sup = [](const char* s) {
        Dims d;
        d.sup = QString::fromLatin1(s);
        return d;
    };
    auto dept = [](const char* c) {
        Dims d;
        d.dept = QString::fromLatin1(c);
        return d;
    };
    auto item = [](const char* c) {
        Dims d;
        d.item = QString::fromLatin1(c);
        return d;
    };
    // Sets the department too, as travel does, so opening and movements of such an account use the
    // same kind of key.
    auto person = [](const char* p, const char* deptCode) {
        Dims d;
        d.person = QString::fromLatin1(p);
        d.dept = QString::fromLatin1(deptCode);
        return d;
    };
    return {
        {"1001", 5000, 0, 0, {}},
        {"100201", 300000, 0, 0, {}},
        {"100202", 150000, 0, 0, {}},
        {"100203", 62800, 10000, 0, {}},
        {"1122", 80000, 0, 0, cus("C001")},
        {"1122", 60000, 0, 0, cus("C002")},
        {"1122", 39200, 0, 0, cus("C003")},
        {"1123", 20000, 0, 0, sup("V002")},
        {"122101", 3000, 0, 0, person("004", "0301")},
        {"122101", 2000, 0, 0, person("006", "04")},
        {"1405", 120000, 0, 1000, {}},
        {"1601", 500000, 0, 0, {}},
        {"1602", -80000, 0, 0, {}},
        {"2202", -90000, 0, 0, sup("V001")},
        {"2202", -60000, 0, 0, sup("V003")},
        {"221101", -40000, 0, 0, {}},
        {"222102", -12000, 0, 0, {}},
        {"4001", -1000000, 0, 0, {}},
        {"410415", -60000, 0, 0, {}},
        // Petty cash held by two departments, the warehouse under construction and the
        // office refit, paid for by a short-term loan.
        {"122103", 2000, 0, 0, dept("0301")},
        {"122103", 1500, 0, 0, dept("04")},
        {"1604", 180000, 0, 0, item("001")},
        {"1604", 60000, 0, 0, item("002")},
        {"2001", -243500, 0, 0, {}},
    };
}

QString side(double v)
{
    // Anything under half a cent counts as even. The tables hold amounts without sign, so this
    // text is what tells a debit balance from a credit one.
    if (std::abs(v) < 0.005)
        return QStringLiteral("平");
    return v > 0 ? QStringLiteral("借") : QStringLiteral("贷");
}

QString u(const char* s) { return QString::fromUtf8(s); }

// Fills the tables that vouchers and balances refer to by code: departments, persons, partners,
// goods, projects, voucher types, currency and chart. The caller holds the transaction, so a
// failing insert leaves none of them behind.
void insertBasicData(sqlite3* db, int year, const std::vector<ChartAccount>& chart, bool withUnits)
{
    // The grade is half the code length: 0301 is of grade 2. The end flag is 0 for 03, which has
    // departments below it.
    for (const Coded& d : kDepartments)
        run(db, QStringLiteral("INSERT INTO Department(cDepCode,bDepEnd,cDepName,iDepGrade) VALUES(?1,?2,?3,?4)"),
            {u(d.code), QString::fromLatin1(d.code) == QLatin1String("03") ? 0 : 1, departmentName(d, year),
             int(qstrlen(d.code) / 2)});
    for (const Coded& p : kPersons)
        run(db,
            QStringLiteral("INSERT INTO Person(cPersonCode,cPersonName,cDepCode,cPersonProp) VALUES(?1,?2,?3,'在职')"),
            {u(p.code), u(p.name), u(p.extra)});
    // Both lists stay empty without business units, so the two loops further down insert nothing,
    // and the class tables stay empty as well.
    std::vector<Partner> customers, vendors;
    if (withUnits) {
        customers.assign(std::begin(kCustomers), std::end(kCustomers));
        if (year >= kChangedYear)
            customers.push_back(kNewCustomer);
        vendors.assign(std::begin(kVendors), std::end(kVendors));
        for (const Coded& c : kCustomerClasses)
            run(db, QStringLiteral("INSERT INTO CustomerClass(cCCCode,cCCName,iCCGrade,bCCEnd) VALUES(?1,?2,1,1)"),
                {u(c.code), u(c.name)});
        for (const Coded& c : kVendorClasses)
            run(db, QStringLiteral("INSERT INTO VendorClass(cVCCode,cVCName,iVCGrade,bVCEnd) VALUES(?1,?2,1,1)"),
                {u(c.code), u(c.name)});
    }
    // ?9 stands twice in the values: the phone number is stored as the fax number too. That is how
    // 11 bound values fill 12 of the columns, the other two being empty text.
    for (const Partner& p : customers)
        run(db,
            QStringLiteral(
                "INSERT INTO Customer(cCusCode,cCusName,cCusAbbName,cCCCode,cCusRegCode,cCusBank,cCusAccount,"
                "cCusPerson,cCusPhone,cCusHand,cCusAddress,cCusFax,cCusEmail,cCusPostCode) "
                "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,'',?10,?9,'',?11)"),
            {u(p.code), u(p.name), u(p.abbr), u(p.cls), u(p.taxNo), u(p.bank), u(p.account), u(p.person), u(p.phone),
             u(p.address), u(p.postcode)});
    for (const Partner& p : vendors)
        run(db,
            QStringLiteral("INSERT INTO Vendor(cVenCode,cVenName,cVenAbbName,cVCCode,cVenRegCode,cVenBank,cVenAccount,"
                           "cVenPerson,cVenPhone,cVenHand,cVenAddress,cVenFax,cVenEmail,cVenPostCode) "
                           "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,'',?10,?9,'',?11)"),
            {u(p.code), u(p.name), u(p.abbr), u(p.cls), u(p.taxNo), u(p.bank), u(p.account), u(p.person), u(p.phone),
             u(p.address), u(p.postcode)});
    for (const Coded& c : kInventoryClasses)
        run(db,
            QStringLiteral("INSERT INTO InventoryClass(cInvCCode,cInvCName,iInvCGrade,bInvCEnd) VALUES(?1,?2,?3,?4)"),
            {u(c.code), u(c.name), int(qstrlen(c.code) / 2),
             QString::fromLatin1(c.code) == QLatin1String("02") ? 0 : 1});
    for (const Item& i : kInventory)
        run(db,
            QStringLiteral(
                "INSERT INTO Inventory(cInvCode,cInvAddCode,cInvName,cInvStd,cInvCCode,cInvM_Unit,cInvA_Unit,"
                "iInvExchRate,cInvArea) VALUES(?1,'',?2,?3,?4,?5,?6,?7,'中国')"),
            {u(i.code), u(i.name), u(i.model), u(i.cls), u(i.unit), u(i.auxUnit), i.rate});
    // Registers the projects as item class 00, with the tables that hold its items and classes.
    // The chart and the lines of vouchers and balances name the same 00.
    run(db, QStringLiteral("INSERT INTO fitem(citem_class,citem_text,citem_name,ctable,cclasstable,bclose) "
                           "VALUES('00','项目管理','项目管理','fitemss00','fitemss00class',0)"));
    for (const Coded& c : kProjectClasses)
        run(db,
            QStringLiteral("INSERT INTO fitemss00class(citemccode,citemcname,iitemcgrade,bitemcend) VALUES(?1,?2,1,1)"),
            {u(c.code), u(c.name)});
    for (const Coded& p : kProjects)
        run(db, QStringLiteral("INSERT INTO fitemss00(citemcode,citemname,bclose,citemccode) VALUES(?1,?2,0,?3)"),
            {u(p.code), u(p.name), u(p.extra)});
    // The position gives isignseq, and writeVouchers repeats the numbers 1, 2 and 3 for these
    // signs; a change of order has to be made there too.
    const char* const signs[][2] = {{"收", "收款凭证"}, {"付", "付款凭证"}, {"转", "转账凭证"}};
    for (int i = 0; i < 3; ++i)
        run(db, QStringLiteral("INSERT INTO Dsign(isignseq,csign,ctext) VALUES(?1,?2,?3)"),
            {i + 1, u(signs[i][0]), u(signs[i][1])});
    // Vouchers and rates refer to the currency by its name, not by the code USD.
    run(db, QStringLiteral("INSERT INTO foreigncurrency(cexch_code,cexch_name,bcal,idec,nerror) "
                           "VALUES('USD','美元',0,2,0.01)"));
    run(db, QStringLiteral("UPDATE AccInformation SET cValue='1' WHERE cSysID='GL' AND cName='bForeignCurrency'"));

    // The chart by the 2007 standard: T3 keeps debit as bproperty 1.
    int id = 0;
    for (const ChartAccount& a : chart) {
        // An account is a leaf when no longer code starts with its own: 1002 is not one, since
        // 100201 does. carriedBalances later selects accounts by this flag.
        bool leaf = true;
        for (const ChartAccount& b : chart)
            if (b.code.size() > a.code.size() && b.code.startsWith(a.code))
                leaf = false;
        // An account kept by person also gets the department flag, to match lines that carry both.
        // The i_id values run from 1 in chart order. Accounts without currency or unit store NULL
        // for them, not empty text.
        run(db,
            QStringLiteral("INSERT INTO code(i_id,cclass,ccode,ccode_name,igrade,bproperty,cbook_type,chelp,cexch_name,"
                           "cmeasure,bperson,bcus,bsup,bdept,bitem,cass_item,bend,bexchange,bcash,bbank,bused) "
                           "VALUES(?1,?2,?3,?4,?5,?6,?7,'',?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,1)"),
            {++id, a.category, a.code, a.name, std::max(1, codeLevel(a.code, QStringLiteral("42222"))),
             a.direction == 0 ? 1 : 0,
             a.currency.isEmpty() ? (a.unit.isEmpty() ? QStringLiteral("金额式") : QStringLiteral("数量金额式"))
                                  : QStringLiteral("外币金额式"),
             a.currency.isEmpty() ? QVariant() : QVariant(a.currency), a.unit.isEmpty() ? QVariant() : QVariant(a.unit),
             int(a.employees), int(a.customers), int(a.suppliers), int(a.departments || a.employees), int(a.projects),
             a.projects ? QVariant(QStringLiteral("00")) : QVariant(), int(leaf), int(!a.currency.isEmpty()),
             int(a.cashOrBank == 1), int(a.cashOrBank == 2)});
    }
}

// Opening balances of a year: the previous year's closing balances of the leaf accounts, per
// dimension where the account keeps one; the profit and loss accounts start at zero.
std::map<std::pair<QString, Dims>, Amounts> carriedBalances(const QString& previousFile)
{
    std::map<std::pair<QString, Dims>, Amounts> out;
    // Opened for reading only: the finished year is a source here and must not change.
    Handle h(previousFile, Handle::Mode::ReadOnly);
    // Stored amounts have no sign, so a credit of 40000 is turned back into -40000. An even
    // balance counts as positive, which does no harm to an amount of zero.
    auto sign = [](const QString& s) { return s == QStringLiteral("贷") ? -1.0 : 1.0; };
    const db::QueryResult ass =
        run(h.get(),
            QStringLiteral(
                "SELECT a.ccode,a.cendd_c,a.me,a.me_f,a.ne_s,a.cdept_id,a.cperson_id,a.ccus_id,a.csup_id,a.citem_id "
                "FROM GL_accass a JOIN code c ON c.ccode=a.ccode WHERE a.iperiod=12 AND c.cclass<>'损益'"));
    // Accounts already taken with their dimensions. The second pass skips them, because their
    // totals would add the same money once more under an empty key.
    QSet<QString> withDims;
    for (int i = 0; i < ass.rowCount(); ++i) {
        // Filled by position, so the order must be that of the fields in Dims: department, person,
        // customer, supplier, item.
        Dims d{ass.text(i, QStringLiteral("cdept_id")), ass.text(i, QStringLiteral("cperson_id")),
               ass.text(i, QStringLiteral("ccus_id")), ass.text(i, QStringLiteral("csup_id")),
               ass.text(i, QStringLiteral("citem_id"))};
        const QString code = ass.text(i, QStringLiteral("ccode"));
        withDims.insert(code);
        const double s = sign(ass.text(i, QStringLiteral("cendd_c")));
        // Foreign amount and quantity are stored without a side of their own and take the sign of
        // the home amount.
        out[{code, d}] = {s * ass.value(i, QStringLiteral("me")).toDouble(),
                          s * ass.value(i, QStringLiteral("me_f")).toDouble(),
                          s * ass.value(i, QStringLiteral("ne_s")).toDouble()};
    }
    const db::QueryResult sum = run(h.get(), QStringLiteral("SELECT s.ccode,s.cendd_c,s.me,s.me_f,s.ne_s,c.cclass FROM "
                                                            "GL_accsum s JOIN code c ON c.ccode=s.ccode "
                                                            "WHERE s.iperiod=12 AND c.bend=1"));
    for (int i = 0; i < sum.rowCount(); ++i) {
        const QString code = sum.text(i, QStringLiteral("ccode"));
        // The profit and loss accounts are left out here in code, while the first query excludes
        // them in SQL.
        if (withDims.contains(code) || sum.text(i, QStringLiteral("cclass")) == QStringLiteral("损益"))
            continue;
        const double s = sign(sum.text(i, QStringLiteral("cendd_c")));
        const double me = s * sum.value(i, QStringLiteral("me")).toDouble();
        // Accounts that ended the year at zero need no opening entry; writeBalances treats a
        // missing one as zero.
        if (std::abs(me) < 0.005)
            continue;
        out[{code, Dims{}}] = {me, s * sum.value(i, QStringLiteral("me_f")).toDouble(),
                               s * sum.value(i, QStringLiteral("ne_s")).toDouble()};
    }
    return out;
}

void writeVouchers(sqlite3* db, int year, const Books& books)
{
    // ?9 fills both ccheck and cbook, so the checker also appears as the one who booked the
    // voucher. The bound list below has 29 values in the order of these numbers.
    const QString insert = QStringLiteral(
        "INSERT INTO GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,idoc,cbill,ccheck,cbook,ibook,iflag,"
        "cdigest,ccode,cexch_name,md,mc,md_f,mc_f,nfrat,nd_s,nc_s,csettle,cn_id,dt_date,cdept_id,cperson_id,ccus_id,"
        "csup_id,citem_id,citem_class,ccode_equal) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?9,1,NULL,?10,?11,?12,?13,?14,?15,"
        "?16,?17,?18,?19,?20,?21,?22,?23,?24,?25,?26,?27,?28,?29)");
    // Declared outside the month loop, so the turn of the makers goes on from one month to the
    // next.
    int makerTurn = 0;
    for (int m = 1; m <= 12; ++m) {
        // Numbers run per voucher sign and start again at 1 each month.
        QHash<QString, int> numbers;
        for (const Voucher& v : books.months[size_t(m - 1)]) {
            const int no = ++numbers[v.csign];
            const int seq = v.csign == QStringLiteral("收") ? 1 : v.csign == QStringLiteral("付") ? 2 : 3;
            // A day beyond the end of the month would make an invalid date, so it is pulled back
            // to the last day.
            const QString date =
                QDate(year, m, std::min(v.day, QDate(year, m, 1).daysInMonth())).toString(QStringLiteral("yyyy-MM-dd"));
            const QString maker = u(kMakers[makerTurn++ % 2]);
            int inid = 0;
            for (const Line& l : v.lines) {
                // The accounts on the other side, each named once. For a sale the 1122 line gets
                // 6001,22210102 and both credit lines get 1122; the payroll line of 221101 gets
                // 660203,660103 although six lines stand against it.
                QStringList others;
                for (const Line& o : v.lines)
                    if ((o.md != 0) != (l.md != 0) && !others.contains(o.code))
                        others << o.code;
                // Decided by the line, not the account: the currency name is stored where a
                // foreign amount was booked.
                const bool foreign = l.mdF != 0 || l.mcF != 0;
                // Keeps absent values NULL, so a query for lines with a customer does not find
                // empty text.
                auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
                run(db, insert,
                    {m,
                     v.csign,
                     seq,
                     no,
                     ++inid,
                     date,
                     v.idoc,
                     maker,
                     u(kAuditor),
                     l.digest,
                     l.code,
                     foreign ? QVariant(QStringLiteral("美元")) : QVariant(),
                     cents(l.md),
                     cents(l.mc),
                     l.mdF,
                     l.mcF,
                     l.rate,
                     l.ndS,
                     l.ncS,
                     text(l.settle),
                     text(l.noteNo),
                     l.settle.isEmpty() ? QVariant() : QVariant(date),
                     text(l.dims.dept),
                     text(l.dims.person),
                     text(l.dims.cus),
                     text(l.dims.sup),
                     text(l.dims.item),
                     l.dims.item.isEmpty() ? QVariant() : QVariant(QStringLiteral("00")),
                     others.join(QLatin1Char(','))});
            }
        }
    }
}

// GL_accsum for every account (parents summed from their leaves) and GL_accass for every
// leaf that keeps a dimension, twelve periods each.
void writeBalances(sqlite3* db, const Books& books, const std::vector<ChartAccount>& chart)
{
    // A lookup for the last loop, which must know whether an account is kept by dimensions at all.
    QHash<QString, bool> keepsDims;
    for (const ChartAccount& a : chart)
        keepsDims.insert(a.code, a.customers || a.suppliers || a.departments || a.employees || a.projects);

    // by (code, dims): opening and the movements of each period
    std::map<std::pair<QString, Dims>, std::pair<Amounts, std::vector<Movement>>> perDims;
    // Creates an entry with twelve empty periods on first use, so an account with just an opening
    // or just movements still has both parts. The reference stays valid while others are added, as
    // std::map does not move its nodes.
    auto entry = [&perDims](const QString& code, const Dims& d) -> std::pair<Amounts, std::vector<Movement>>& {
        auto& e = perDims[{code, d}];
        if (e.second.empty())
            e.second.resize(12);
        return e;
    };
    for (const auto& [key, amounts] : books.opening)
        entry(key.first, key.second).first = amounts;
    for (int m = 1; m <= 12; ++m)
        for (const Voucher& v : books.months[size_t(m - 1)])
            for (const Line& l : v.lines) {
                Movement& mv = entry(l.code, l.dims).second[size_t(m - 1)];
                // Rounded line by line, as writeVouchers stores them, so a period's turnover
                // equals the sum of its stored lines.
                mv.md += cents(l.md);
                mv.mc += cents(l.mc);
                mv.mdF += l.mdF;
                mv.mcF += l.mcF;
                mv.ndS += l.ndS;
                mv.ncS += l.ncS;
            }

    // Per account (including parents): sums over dimensions and over the leaves below.
    std::map<QString, std::pair<Amounts, std::vector<Movement>>> perCode;
    // Filled for the whole chart beforehand, so accounts without movement get their twelve rows
    // too.
    for (const ChartAccount& a : chart)
        perCode[a.code] = {Amounts{}, std::vector<Movement>(12)};
    for (const auto& [key, e] : perDims)
        for (const ChartAccount& a : chart) {
            // The prefix test holds for the account itself and for its parents: an entry of 100201
            // counts for 100201 and for 1002.
            if (!key.first.startsWith(a.code))
                continue;
            auto& t = perCode[a.code];
            t.first.amount += e.first.amount;
            t.first.foreign += e.first.foreign;
            t.first.qty += e.first.qty;
            for (size_t p = 0; p < 12; ++p) {
                t.second[p].md += e.second[p].md;
                t.second[p].mc += e.second[p].mc;
                t.second[p].mdF += e.second[p].mdF;
                t.second[p].mcF += e.second[p].mcF;
                t.second[p].ndS += e.second[p].ndS;
                t.second[p].ncS += e.second[p].ncS;
            }
        }

    // Writes twelve rows for one account, each period starting where the one before it ended. dims
    // is null for GL_accsum; otherwise six further columns follow.
    auto writeRows = [db](const QString& table, const QString& code, const QString& exch, const Amounts& opening,
                          const std::vector<Movement>& moves, const Dims* dims) {
        double b = opening.amount, bf = opening.foreign, bq = opening.qty;
        for (int p = 1; p <= 12; ++p) {
            const Movement& mv = moves[size_t(p - 1)];
            // With an opening of 5000, debits of 4000 and credits of 3000 the row begins with a
            // debit of 5000 and ends with a debit of 6000.
            const double e = cents(b + mv.md - mv.mc), ef = bf + mv.mdF - mv.mcF, eq = bq + mv.ndS - mv.ncS;
            QVariantList values{code,
                                exch.isEmpty() ? QVariant() : QVariant(exch),
                                p,
                                side(b),
                                cents(std::abs(b)),
                                cents(mv.md),
                                cents(mv.mc),
                                side(e),
                                cents(std::abs(e)),
                                std::abs(bf),
                                mv.mdF,
                                mv.mcF,
                                std::abs(ef),
                                std::abs(bq),
                                mv.ndS,
                                mv.ncS,
                                std::abs(eq)};
            QString sql = QStringLiteral(
                              "INSERT INTO %1(ccode,cexch_name,iperiod,cbegind_c,mb,md,mc,cendd_c,me,mb_f,md_f,mc_f,"
                              "me_f,nb_s,nd_s,nc_s,ne_s")
                              .arg(table);
            if (dims) {
                // The numbers go on from ?18. citem_class stands before citem_id, and the values
                // appended below keep that order.
                sql += QStringLiteral(
                    ",cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id) VALUES(?1,?2,?3,?4,?5,?6,?7,"
                    "?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22,?23)");
                auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
                values << text(dims->dept) << text(dims->person) << text(dims->cus) << text(dims->sup)
                       << (dims->item.isEmpty() ? QVariant() : QVariant(QStringLiteral("00"))) << text(dims->item);
            } else {
                sql += QStringLiteral(") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17)");
            }
            run(db, sql, values);
            // The rounded end is carried on, so a period's opening is exactly the closing figure
            // stored for the one before.
            b = e;
            bf = ef;
            bq = eq;
        }
    };
    for (const ChartAccount& a : chart) {
        const auto& t = perCode[a.code];
        // Parents are written as well, with the sums gathered above and their own currency, if
        // they have one.
        writeRows(QStringLiteral("GL_accsum"), a.code, a.currency, t.first, t.second, nullptr);
    }
    // Two conditions: the account keeps dimensions and the key names at least one. Amounts on such
    // an account without a dimension show up in GL_accsum alone.
    for (const auto& [key, e] : perDims)
        if (keepsDims.value(key.first) && key.second.any())
            writeRows(QStringLiteral("GL_accass"), key.first, QString(), e.first, e.second, &key.second);
}

// The year's profit and loss balances before closing, per leaf account and dimensions.
std::map<std::pair<QString, Dims>, double> profitAndLoss(const Books& books, const std::vector<ChartAccount>& chart)
{
    // Must run before Books::close: once the closing vouchers are among the months, these sums
    // come out as zero.
    QSet<QString> pl;
    for (const ChartAccount& a : chart)
        if (a.category == QStringLiteral("损益"))
            pl.insert(a.code);
    std::map<std::pair<QString, Dims>, double> out;
    for (const auto& v : books.months)
        for (const Voucher& voucher : v)
            for (const Line& l : voucher.lines)
                if (pl.contains(l.code))
                    out[{l.code, l.dims}] += cents(l.md) - cents(l.mc);
    return out;
}

// Stores one undated rate for each month and, for the last month of each quarter, another dated
// the 15th. Both come from rateOf, as do the dollar vouchers, so the stored rates match the booked
// ones.
void writeRates(sqlite3* db, const Books& books, int year)
{
    for (int m = 1; m <= 12; ++m) {
        run(db,
            QStringLiteral("INSERT INTO exch(cexch_name,itype,iperiod,cdate,nflat,nsale) VALUES('美元',2,?1,'',?2,?2)"),
            {m, books.rateOf(m)});
        if (m % 3 == 0)
            run(db,
                QStringLiteral("INSERT INTO exch(cexch_name,itype,iperiod,cdate,nflat,nsale) "
                               "VALUES('美元',1,?1,?2,?3,?3)"),
                {m, QDate(year, m, 15).toString(QStringLiteral("yyyy.MM.dd")), books.rateOf(m)});
    }
}

// Rows of a Vexa tree table from codes whose parent is the longest proper prefix among them.
struct TreeRow {
    QString code, name;
    // Ids start at 1, which leaves 0 in parentId to mean a row at the top.
    qlonglong id = 0, parentId = 0;
    int layer = 1, sons = 0;
};

// Works in passes over the finished rows: parents first, then layers from the parents, then the
// number of direct children. 03 ends with layer 1 and two sons, 0301 with layer 2 and none.
std::vector<TreeRow> tree(const std::vector<std::pair<QString, QString>>& items)
{
    std::vector<TreeRow> rows;
    for (const auto& [code, name] : items)
        rows.push_back({code, name, qlonglong(rows.size() + 1), 0, 1, 0});
    for (TreeRow& r : rows) {
        // Length of the best match so far. A longer prefix replaces a shorter one, so a row hangs
        // below its nearest ancestor even when items come in another order.
        int best = 0;
        for (TreeRow& p : rows)
            if (p.code.size() < r.code.size() && r.code.startsWith(p.code) && p.code.size() > best) {
                best = int(p.code.size());
                r.parentId = p.id;
            }
    }
    // One pass reads the parent's layer as it stands, so with three or more levels a parent has to
    // come before its children in the input.
    for (TreeRow& r : rows)
        for (const TreeRow& p : rows)
            if (p.id == r.parentId)
                r.layer = p.layer + 1;
    for (TreeRow& r : rows)
        for (const TreeRow& c : rows)
            if (c.parentId == r.id)
                ++r.sons;
    return rows;
}

// Rows at the top name 00000 as their parent, the same text that the flat tables below write
// directly.
QString parentText(const TreeRow& r) { return r.parentId ? QString::number(r.parentId) : QStringLiteral("00000"); }

// The company's bookkeepers, who make, check and post the T3 vouchers.
const char* const kBookkeepers[][2] = {{"01", "张会计"}, {"02", "李晓梅"}, {"03", "王建国"}};

// The template of new account sets: an account set holding the company's basic data and one
// voucher, as the product's template does before its data are emptied.
void writeTemplate(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        Handle create(file, Handle::Mode::Create);
        run(create.get(), QStringLiteral("PRAGMA user_version=1"));
    }
    writeVexaAccountSet(file, VexaAccountSetOptions{});
    Handle h(file, Handle::Mode::ReadWrite);
    // Departments, people, units and one voucher go in under a single transaction. Ids are given
    // out here by hand, so each table filled this way also needs its next free id in BuildID.
    sqlite3* db = h.get();
    run(db, QStringLiteral("BEGIN"));
    std::vector<std::pair<QString, QString>> depts;
    for (const Coded& d : kDepartments)
        depts.push_back({u(d.code), u(d.name)});
    const auto deptRows = tree(depts);
    for (const TreeRow& r : deptRows)
        run(db,
            QStringLiteral("INSERT INTO Department(s_ID,s_Syb,s_ParentID,s_Layer,SonCount,u_Code,u_Name) "
                           "VALUES(?1,1,?2,?3,?4,?5,?6)"),
            {r.id, parentText(r), r.layer, r.sons, r.code, r.name});
    qlonglong id = 0;
    for (const Coded& p : kPersons) {
        // Employee refers to the department by row id, not by code, so the id is looked up among
        // the rows just made. It stays 0 when no code matches.
        qlonglong dept = 0;
        for (const TreeRow& r : deptRows)
            if (r.code == u(p.extra))
                dept = r.id;
        run(db,
            QStringLiteral("INSERT INTO Employee(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,Dept_ID) "
                           "VALUES(?1,1,'00000',1,?2,?3,?4)"),
            {++id, u(p.code), u(p.name), dept});
    }
    // Counts through both loops: customers and vendors share the table Units, which gives 1 to 6
    // and 7 to 10 with UnitClass telling them apart. BuildID then gets 11.
    id = 0;
    for (const Partner& p : kCustomers)
        run(db,
            QStringLiteral(
                "INSERT INTO "
                "Units(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,u_Alias,UnitClass,TaxNO,LinkMan,LinkTel,Address) "
                "VALUES(?1,1,'00000',1,?2,?3,?4,1,?5,?6,?7,?8)"),
            {++id, u(p.code), u(p.name), u(p.abbr), u(p.taxNo), u(p.person), u(p.phone), u(p.address)});
    for (const Partner& p : kVendors)
        run(db,
            QStringLiteral(
                "INSERT INTO "
                "Units(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,u_Alias,UnitClass,TaxNO,LinkMan,LinkTel,Address) "
                "VALUES(?1,1,'00000',1,?2,?3,?4,2,?5,?6,?7,?8)"),
            {++id, u(p.code), u(p.name), u(p.abbr), u(p.taxNo), u(p.person), u(p.phone), u(p.address)});
    // A unit and a foreign currency, kept on the accounts that use them.
    run(db, QStringLiteral("INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name) "
                           "VALUES(1,1,1,'00000','s_1','个')"));
    run(db,
        QStringLiteral("INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,u_symbol,bStandard,"
                       "MaxDeviationValue,ConvertStyle,iRateType,iTypeStyle) "
                       "VALUES(2,1,'00000',1,'USD','美元','$',0,0.01,0,1,0)"));
    // The ids 1 and 2 are those of the unit and the currency inserted just before.
    run(db, QStringLiteral("UPDATE T_Accounts_Use SET ProdDWID=1,bNumAccount=1 WHERE AccountCode='1405'"));
    run(db, QStringLiteral("UPDATE T_Accounts_Use SET CurrencyTypeID=2,bForeignCurrency=1 WHERE AccountCode='100203'"));
    // One above the highest id in use: the unit has id 1 and the currency id 2, so the next ones
    // are 2 and 3.
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=2 WHERE Class_Name='T_PRODUCTUNIT'"));
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=3 WHERE Class_Name='T_CN_CURRENCYTYPE'"));
    run(db, QStringLiteral(
                "INSERT INTO T_Voucher_TallyVoucher(VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,VoucherDate,"
                "AttachBillCount,Oper_ID,Oper_Date,ErrorMark,MakeVoucherflag) "
                "VALUES(1,2014,1,1,'1','2014-01-05','1',1,'2014-01-05',0,0)"));
    // Both lines are for 2000, so the voucher balances. Account ids are looked up by code, because
    // they are given out when the account set is written.
    run(db,
        QStringLiteral(
            "INSERT INTO T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,InsRow,CWAccountID,summary,debit,credit) VALUES"
            "(1,1,'1',(SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='1001'),'提取备用金',2000,0),"
            "(2,1,'2',(SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='100201'),'提取备用金',0,2000)"));
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=?1 WHERE Class_Name='DEPARTMENT'"),
        {qlonglong(deptRows.size() + 1)});
    // Eight persons plus one, written as a fixed number: it has to follow when kPersons grows,
    // unlike the counts taken from variables.
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=9 WHERE Class_Name='EMPLOYEE'"));
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=?1 WHERE Class_Name='UNITS'"), {id + 1});
    run(db, QStringLiteral("INSERT OR REPLACE INTO BuildID(Class_Name,ClassCurID) VALUES('T_VOUCHER_TALLYVOUCHER',2),"
                           "('T_VOUCHER_TALLYVOUCHERDETAIL',3)"));
    // The company's bookkeepers sign in to every account set made from the template (system
    // rows, which emptying the template keeps), so the T3 vouchers of each year find their makers.
    for (const auto& [code, name] : kBookkeepers)
        run(db, QStringLiteral("INSERT INTO Users(s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES(0,?1,?2,?3,0)"),
            {QString::fromUtf8(code), QString::fromUtf8(name), connections::kEmptyPasswordMarker});
    // The inserts above give no ids for users, so the next free one is read from the table.
    run(db, QStringLiteral("UPDATE BuildID SET ClassCurID=(SELECT MAX(s_ID)+1 FROM Users) WHERE Class_Name='USERS'"));
    run(db, QStringLiteral("COMMIT"));
}

// The address the settings store: relative to the program folder when the server lies
// inside it, so a moved program folder keeps its demo.
QString settingsAddress(const QString& folder)
{
    const QString home = QDir::cleanPath(core::GetApplicationPath());
    const QString clean = QDir::cleanPath(folder);
    // The slash in the test keeps C:/Vexa2 from passing as a folder inside C:/Vexa. C:/Vexa/demo
    // is stored as embedded:demo; other folders, the program folder itself among them, keep their
    // full path.
    if (clean.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("embedded:") + clean.mid(home.size() + 1);
    return QStringLiteral("embedded:") + clean;
}

void pointSettings(const QString& file, const QString& address, const QString& password)
{
    using namespace connections;
    // Receives the reason from SaveServerLogin, for the message of the exception.
    QString why;
    // ConetOk: the servers are there and answer, so pages that start from a tested link take
    // them up.
    if (!SaveServerLogin(file, address, QStringLiteral("sa"), password, &why, true))
        throw core::VexaError(QStringLiteral("无法写入设置文件[%1]（%2），演示服务器未设为当前服务器。")
                                  .arg(QDir::toNativeSeparators(core::GetApplicationPath() + file), why));
}

} // namespace

void fillDemoT3Year(const QString& databaseFile, int year, int size, const QString& previousYearFile,
                    const DemoT3YearOptions& options)
{
    const std::vector<ChartAccount> chart = t3Chart(year, options.withUnits);
    Books books(year, size);
    // Without an earlier file the year starts from the invented balances, otherwise from what that
    // file closed with. It must be completely filled by then, since its twelfth period is read.
    if (previousYearFile.isEmpty()) {
        for (const OpeningEntry& e : startingBalances())
            books.opening[{QString::fromLatin1(e.code), e.dims}] = {e.amount, e.foreign, e.qty};
    } else {
        books.opening = carriedBalances(previousYearFile);
    }
    books.generate();
    if (!options.withUnits)
        books.dropPartners();
    // The argument is worked out before close runs, so the sums do not contain the closing
    // entries. With close the books are final, and the database is opened only after that.
    books.close(profitAndLoss(books, chart));

    Handle h(databaseFile, Handle::Mode::ReadWrite);
    sqlite3* db = h.get();
    run(db, QStringLiteral("BEGIN"));
    try {
        insertBasicData(db, year, chart, options.withUnits);
        writeRates(db, books, year);
        writeVouchers(db, year, books);
        writeBalances(db, books, chart);
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // A failing rollback is swallowed so that the throw below passes on the first error, the
        // one that tells what went wrong.
        try {
            run(db, QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

namespace {
void buildServers(const DemoServers& out, const DemoOptions& options, QStringList& madeFiles);
}

DemoServers buildDemo(const QString& folder, const DemoOptions& options)
{
    DemoServers out;
    // Made absolute and clean once, because paths are built from it by joining text and compared
    // with the program folder later.
    out.vexaFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    out.t3Folder = out.vexaFolder + QStringLiteral("/T3");
    // Either server is enough to refuse, and this comes before the block that cleans up, so an
    // existing demo is never removed by it.
    if (Server::exists(out.vexaFolder) || Server::exists(out.t3Folder))
        throw core::VexaError(QStringLiteral("文件夹[%1]中已经有演示服务器，未做任何改动。"
                                             "要删除它们并重新建立，请用 vexa-import demo --reset。")
                                  .arg(QDir::toNativeSeparators(out.vexaFolder)));

    // A demo that fails half-way takes back what it made, so running it again starts clean;
    // files that were in the folder before stay.
    const bool folderExisted = QFileInfo::exists(out.vexaFolder);
    const bool t3Existed = QFileInfo::exists(out.t3Folder);
    const bool ufoExisted = QFileInfo::exists(out.vexaFolder + QStringLiteral("/UFO"));
    // Filled by buildServers before it creates anything, so the list is complete however early
    // that fails.
    QStringList madeFiles;
    try {
        buildServers(out, options, madeFiles);
    } catch (...) {
        // A folder that is new goes as a whole. In one that was there, the T3 and UFO folders are
        // removed if they are new, and otherwise just the listed files.
        if (!folderExisted) {
            QDir(out.vexaFolder).removeRecursively();
        } else {
            if (!t3Existed)
                QDir(out.t3Folder).removeRecursively();
            if (!ufoExisted)
                QDir(out.vexaFolder + QStringLiteral("/UFO")).removeRecursively();
            for (const QString& f : madeFiles)
                QFile::remove(f);
        }
        throw;
    }
    // Outside the block above: when the template, the reports or the settings fail, the finished
    // servers stay.
    if (options.writeSettings) {
        out.templateFile = QDir::cleanPath(core::GetApplicationPath() + QStringLiteral("Backup/DBdemo.sys"));
        // A template that is already there may be the product's own: it stays.
        out.templateKept = QFile::exists(out.templateFile);
        if (!out.templateKept)
            writeTemplate(out.templateFile);
        out.reportFiles = demo::writeDemoReports(out.vexaFolder + QStringLiteral("/UFO"));
        // The settings come last, so they do not point to a demo whose template or reports could
        // not be written.
        pointSettings(connections::kVexaSettingsFile, settingsAddress(out.vexaFolder), options.password);
        pointSettings(connections::kT3SettingsFile, settingsAddress(out.t3Folder), options.password);
    }
    return out;
}

namespace {

void buildServers(const DemoServers& out, const DemoOptions& options, QStringList& madeFiles)
{
    // The files this makes in the Vexa folder, when they are not there already.
    QStringList files{out.vexaFolder + QStringLiteral("/master.db")};
    // Must name each database made in the Vexa folder below; one left out would stay behind after
    // a failure.
    for (const QString& db : {kDemoDatabase, kDemoUnpreparedDatabase, kDemoOldDatabase})
        files << out.vexaFolder + QLatin1Char('/') + db + QStringLiteral(".db");
    // A file that exists already is not listed, since the cleanup would delete it.
    for (const QString& f : files)
        if (!QFileInfo::exists(f))
            madeFiles << f;
    Server vexa = Server::create(out.vexaFolder, options.password);
    createVexaAccountSet(vexa, kDemoAccountSet, kDemoDatabase, {.remark = QStringLiteral("北京华泰贸易有限公司")});
    {
        // The company's bookkeepers work in Vexa too, as they do once the customer has set Vexa
        // up: the T3 vouchers name them as makers, checkers and bookkeepers.
        Handle h(vexa.databaseFile(kDemoDatabase), Handle::Mode::ReadWrite);
        // The same three people that writeTemplate enters for new account sets, here for the one
        // that is ready for an import.
        for (const auto& [code, name] : kBookkeepers)
            run(h.get(), QStringLiteral("INSERT INTO Users(s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES(0,?1,?2,?3,0)"),
                {QString::fromUtf8(code), QString::fromUtf8(name), connections::kEmptyPasswordMarker});
    }
    // Two account sets that differ from the first in one respect each: this one has not been
    // prepared, the next carries an older version.
    createVexaAccountSet(vexa, kDemoUnpreparedAccountSet, kDemoUnpreparedDatabase,
                         {.remark = QStringLiteral("未做导入准备"), .prepared = false});
    createVexaAccountSet(vexa, kDemoOldAccountSet, kDemoOldDatabase,
                         {.version = QStringLiteral("15.0.0.7"), .remark = QStringLiteral("旧版本账套")});

    Server t3 = Server::create(out.t3Folder, options.password);
    T3Account company;
    company.id = QStringLiteral("001");
    company.name = QStringLiteral("华泰贸易");
    company.unitName = QStringLiteral("北京华泰贸易有限公司");
    company.startYear = 2013;
    company.startMonth = 1;
    company.tradeKind = kDemoT3Standard;
    addT3Account(t3, company);
    // The first year is created and filled before the second, which takes its opening balances
    // from this file.
    const QString file2013 = createT3Year(t3, company, 2013);
    fillDemoT3Year(file2013, 2013, options.size);
    const QString file2014 = createT3Year(t3, company, 2014);
    fillDemoT3Year(file2014, 2014, options.size, file2013);

    T3Account other;
    other.id = QStringLiteral("002");
    other.name = QStringLiteral("华泰餐饮");
    other.unitName = QStringLiteral("北京华泰餐饮服务有限公司");
    other.startYear = 2014;
    other.startMonth = 1;
    other.tradeKind = kDemoT3OtherStandard;
    addT3Account(t3, other);
    // No earlier file and a size of 1: the restaurant starts from the same invented balances, with
    // those of customers and suppliers merged into one per account.
    fillDemoT3Year(createT3Year(t3, other, 2014), 2014, 1, {}, {.withUnits = false});

    addT3User(t3, QStringLiteral("demo"), QStringLiteral("demo"));
    // Codes 01 to 03 agree with kBookkeepers, so a maker named in a voucher is found under the
    // same code in both systems.
    addT3User(t3, QStringLiteral("01"), QStringLiteral("张会计"));
    addT3User(t3, QStringLiteral("02"), QStringLiteral("李晓梅"));
    addT3User(t3, QStringLiteral("03"), QStringLiteral("王建国"));
}

} // namespace

} // namespace demo
