/*
 * Compares one year of a T3 account set with a Vexa account set and gathers the mismatches in a
 * ReconcileReport. Reconciler reads both databases, brings each side into maps keyed by Vexa codes
 * and compares the maps: master lists first, then balances, auxiliary balances and vouchers. The
 * lists have to come first, because they fill the id-to-code hashes, the T3 leaf accounts and the
 * project categories with which ledger lines are read. Balances are rebuilt from openings and
 * voucher lines on both sides. The finished report can be turned into text lines, a data table or
 * an .xlsx workbook.
 */
#include "t3/T3Reconcile.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <iterator>
#include <map>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "sheet/WorkbookWriter.h"
#include "t3/T3CodeMap.h"

namespace t3 {

namespace {

// The order here is the order of the summary lines and workbook sheets. The kind texts used in the
// methods below must match these exactly, or summary() appends a separate kind at the end.
const char* const kKindNames[] = {"部门", "职员",     "往来单位", "存货", "项目",      "币种",
                                  "科目", "科目余额", "辅助余额", "凭证", "外币与数量"};

// One entry of a master list, in the same form for both sides. An empty parent means the top
// level, or a parent that was not found in its list.
struct Record {
    QString name;
    QString parent; // the parent's Vexa code (the department of an employee)
};
using Records = std::map<QString, Record>; // by Vexa code

// Rounding to whole cents makes sums comparable: 0.1 + 0.2 is not exactly 0.3 as a double, yet
// both give 30.
qint64 cents(double v) { return qint64(std::llround(v * 100.0)); }
qint64 micros(double v) { return qint64(std::llround(v * 1000000.0)); }
// Printing goes through cents(), so the report shows the values that were compared; -0.001 becomes
// 0 cents and prints as 0.00.
QString money(double v) { return QString::number(double(cents(v)) / 100.0, 'f', 2); }
QString quantity(double v)
{
    // Six fixed decimals guarantee a decimal point, so cutting zeros cannot eat into the whole
    // part: 100 is written 100.000000, cut to "100." and then to 100, while 2.5 stays 2.5.
    QString t = QString::number(double(micros(v)) / 1000000.0, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// NULL counts as 0, and so does text that cannot be read as a number.
double number(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
// Trimming lets codes from padded columns meet the same codes without padding when they serve as
// map keys.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// T3 keeps its trees by code prefixes: the parent is the longest other code that begins it.
QString parentByPrefix(const QString& code, const QSet<QString>& codes)
{
    // With 1001 and 100101 in the set, 10010101 is tried as 1001010 and then as 100101, which is
    // its parent; without 100101 the search goes on down to 1001. Starting one character short
    // keeps a code from being its own parent, and an empty code has none.
    for (qsizetype n = code.size() - 1; n > 0; --n)
        if (codes.contains(code.left(n)))
            return code.left(n);
    return {};
}

// Does a single comparison run. It holds references to both connections and to the report, so all
// three must outlive it, and it fills the report in place.
class Reconciler {
public:
    Reconciler(db::Connection& t3, db::Connection& vexa, int year, ReconcileReport& report)
        : m_t3(t3), m_vexa(vexa), m_year(year), m_report(report)
    {
        // Each kind gets its summary up front, so a kind with nothing in it still shows up with
        // zeros.
        for (const char* k : kKindNames)
            m_report.kinds.push_back({QString::fromUtf8(k)});
    }

    // The order matters: employees() needs the department ids from departments(), and balances()
    // needs the first period, the id hashes of departments, employees, units and projects, and the
    // leaves and categories from accounts().
    void run()
    {
        firstPeriod();
        departments();
        employees();
        units();
        goods();
        projects();
        currencies();
        accounts();
        balances();
    }

private:
    // The reference points into m_report.kinds. The kinds used in this class are all in
    // kKindNames, so nothing is appended while compare() holds such a reference.
    ReconcileKindSummary& summary(const QString& kind)
    {
        for (ReconcileKindSummary& s : m_report.kinds)
            if (s.kind == kind)
                return s;
        m_report.kinds.push_back({kind});
        return m_report.kinds.back();
    }

    // The list entry and the kind's counter are changed together here, which keeps the per-kind
    // counts in step with the length of the difference list.
    void differ(const QString& kind, const QString& code, const QString& item, const QString& t3, const QString& vexa)
    {
        m_report.differences.push_back({kind, code, item, t3, vexa});
        ++summary(kind).differences;
    }

    // Codes that are the same on both sides are left out, so the code map lists just those that
    // changed on the way to Vexa.
    void mapped(const QString& list, const QString& t3Code, const QString& vexaCode, const QString& name)
    {
        if (t3Code != vexaCode)
            m_report.codeMap.push_back({list, t3Code, vexaCode, name});
    }

    db::QueryResult t3(const QString& sql) { return m_t3.query(sql); }
    db::QueryResult vexa(const QString& sql) { return m_vexa.query(sql); }

    // A Vexa table kept as a tree (s_ParentID the parent's id as text).
    Records vexaTree(const QString& table, const QString& id, const QString& code, const QString& name,
                     QHash<qlonglong, QString>* codeOfId = nullptr)
    {
        // Rows with an id of 0 or below are left out, so a child of such a row gets an empty
        // parent, the same as a top-level T3 code.
        const db::QueryResult r = vexa(
            QStringLiteral("SELECT %1,%2,%3,s_ParentID FROM %4 WHERE %1>0").arg(id, code, name, table));
        // The ids are gathered in a pass of their own because the query has no order: a child can
        // come before its parent.
        QHash<qlonglong, QString> codes;
        for (int i = 0; i < r.rowCount(); ++i)
            codes.insert(r.value(i, 0).toLongLong(), text(r.value(i, 1)));
        Records out;
        // Rows that share a code leave one record, the last one read, and count once in the
        // summary.
        for (int i = 0; i < r.rowCount(); ++i)
            out[text(r.value(i, 1))] = {text(r.value(i, 2)), codes.value(r.value(i, 3).toLongLong())};
        // Handed out to callers that later have to turn ids on balance and voucher rows into
        // codes.
        if (codeOfId)
            *codeOfId = codes;
        return out;
    }

    // Compares two lists by code. With 01 and 02 in T3 and 02 and 03 in Vexa, 01 is reported as
    // absent from Vexa and 03 as absent from T3, while 02 has its name and parent compared.
    void compare(const QString& kind, const Records& t3Side, const Records& vexaSide, const QString& parentLabel)
    {
        ReconcileKindSummary& s = summary(kind);
        s.t3 = int(t3Side.size());
        s.vexa = int(vexaSide.size());
        for (const auto& [code, rec] : t3Side) {
            const auto it = vexaSide.find(code);
            if (it == vexaSide.end()) {
                differ(kind, code, QStringLiteral("Vexa账套中没有"), rec.name, QString());
                // A missing entry is one difference; its name and parent are not reported on top
                // of that.
                continue;
            }
            if (it->second.name != rec.name)
                differ(kind, code, QStringLiteral("名称"), rec.name, it->second.name);
            if (it->second.parent != rec.parent)
                differ(kind, code, parentLabel, rec.parent, it->second.parent);
        }
        // Codes on both sides were dealt with above, so this pass looks just for the extra Vexa
        // ones.
        for (const auto& [code, rec] : vexaSide)
            if (!t3Side.count(code))
                differ(kind, code, QStringLiteral("T3账套中没有"), QString(), rec.name);
    }

    // A T3 code list with its parents by prefix, turned into Vexa codes.
    void addTree(Records& out, const db::QueryResult& r, CodeList list, const QString& listName)
    {
        // Prefixes are tested on the raw T3 codes, before vexaCode() converts them, and the set
        // must be complete before the first parent is looked up.
        QSet<QString> codes;
        for (int i = 0; i < r.rowCount(); ++i)
            codes.insert(text(r.value(i, 0)));
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString code = text(r.value(i, 0));
            const QString parent = parentByPrefix(code, codes);
            const QString name = text(r.value(i, 1));
            // Several T3 lists can share one map, so two lists that gave the same Vexa code would
            // leave a single record, the later one.
            out[vexaCode(list, code)] = {name, parent.isEmpty() ? QString() : vexaCode(list, parent)};
            mapped(listName, code, vexaCode(list, code), name);
        }
    }

    // Records whose parent is a class of another list, when that class exists.
    void addItems(Records& out, const db::QueryResult& r, CodeList list, CodeList classList,
                  const QSet<QString>& classes, const QString& listName)
    {
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString code = text(r.value(i, 0));
            const QString name = text(r.value(i, 1));
            const QString cls = text(r.value(i, 2));
            // A class code that is not in the class list gives an empty parent instead of a code
            // that leads nowhere.
            out[vexaCode(list, code)] = {name, classes.contains(cls) ? vexaCode(classList, cls) : QString()};
            mapped(listName, code, vexaCode(list, code), name);
        }
    }

    static QSet<QString> firstColumn(const db::QueryResult& r)
    {
        QSet<QString> s;
        for (int i = 0; i < r.rowCount(); ++i)
            s.insert(text(r.value(i, 0)));
        return s;
    }

    void firstPeriod()
    {
        const db::QueryResult r = t3(
            QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate'"));
        // The comparison starts at period 1 unless the ledger began during this year: a start date
        // of 2015-07-01 gives 7 for 2015 and 1 for 2016. std::max covers a month that cannot be
        // read, which toInt() returns as 0.
        m_first = 1;
        if (!r.isEmpty()) {
            const QString start = text(r.value(0, 0));
            if (start.left(4).toInt() == m_year)
                m_first = std::max(1, start.mid(5, 2).toInt());
        }
        m_report.firstPeriod = m_first;
    }

    void departments()
    {
        Records t3Side;
        addTree(t3Side, t3(QStringLiteral("SELECT cDepCode,cDepName FROM Department")), CodeList::Department,
                QStringLiteral("部门"));
        // Besides the comparison, this call fills m_departments, which employees() and the
        // auxiliary balances use to turn ids into codes.
        compare(QStringLiteral("部门"), t3Side,
                vexaTree(QStringLiteral("Department"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                         QStringLiteral("u_Name"), &m_departments),
                QStringLiteral("上级编码"));
    }

    void employees()
    {
        Records t3Side;
        const db::QueryResult p = t3(QStringLiteral("SELECT cPersonCode,cPersonName,cDepCode FROM Person"));
        // Employee codes are taken as T3 has them, without vexaCode() and without an entry in the
        // code map.
        for (int i = 0; i < p.rowCount(); ++i)
            t3Side[text(p.value(i, 0))] = {text(p.value(i, 1)), text(p.value(i, 2))};
        const db::QueryResult v = vexa(QStringLiteral("SELECT s_ID,u_Code,u_Name,Dept_ID FROM Employee WHERE s_ID>0"));
        Records vexaSide;
        for (int i = 0; i < v.rowCount(); ++i) {
            // Kept for readVexa(), where balance and voucher rows name an employee by id.
            m_employees.insert(v.value(i, 0).toLongLong(), text(v.value(i, 1)));
            // Dept_ID becomes a code through m_departments, so departments() must have run; an
            // unknown id gives an empty department.
            vexaSide[text(v.value(i, 1))] = {text(v.value(i, 2)), m_departments.value(v.value(i, 3).toLongLong())};
        }
        compare(QStringLiteral("职员"), t3Side, vexaSide, QStringLiteral("部门"));
    }

    void units()
    {
        // Customer classes, vendor classes, customers and vendors are four lists in T3 but one
        // tree in Vexa's Units table, so all four go into one map.
        Records t3Side;
        // The class results are kept in variables because they are used twice: for the tree itself
        // and as the set of classes that customers or vendors may belong to.
        const db::QueryResult cc = t3(QStringLiteral("SELECT cCCCode,cCCName FROM CustomerClass"));
        const db::QueryResult vc = t3(QStringLiteral("SELECT cVCCode,cVCName FROM VendorClass"));
        addTree(t3Side, cc, CodeList::CustomerClass, QStringLiteral("客户分类"));
        addTree(t3Side, vc, CodeList::VendorClass, QStringLiteral("供应商分类"));
        addItems(t3Side, t3(QStringLiteral("SELECT cCusCode,cCusName,cCCCode FROM Customer")), CodeList::Customer,
                 CodeList::CustomerClass, firstColumn(cc), QStringLiteral("客户"));
        addItems(t3Side, t3(QStringLiteral("SELECT cVenCode,cVenName,cVCCode FROM Vendor")), CodeList::Vendor,
                 CodeList::VendorClass, firstColumn(vc), QStringLiteral("供应商"));
        compare(QStringLiteral("往来单位"), t3Side,
                vexaTree(QStringLiteral("Units"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                         QStringLiteral("u_Name"), &m_units),
                QStringLiteral("上级编码"));
    }

    void goods()
    {
        Records t3Side;
        const db::QueryResult classes = t3(QStringLiteral("SELECT cInvCCode,cInvCName FROM InventoryClass"));
        addTree(t3Side, classes, CodeList::InventoryClass, QStringLiteral("存货分类"));
        addItems(t3Side, t3(QStringLiteral("SELECT cInvCode,cInvName,cInvCCode FROM Inventory")),
                 CodeList::InventoryItem, CodeList::InventoryClass, firstColumn(classes), QStringLiteral("存货"));
        // No id hash is asked for here, since goods are not one of the dimensions in auxKey().
        compare(QStringLiteral("存货"), t3Side,
                vexaTree(QStringLiteral("Product"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                         QStringLiteral("u_Name")),
                QStringLiteral("上级编码"));
    }

    void projects()
    {
        // The table names come out of fitem's rows and are placed in the SQL as identifiers. They
        // must start with a letter and hold up to 64 letters, digits or underscores: item_00
        // passes, item-00 does not. A single name that fails ends the whole run with an error.
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
        Records t3Side;
        const db::QueryResult categories = t3(
            QStringLiteral("SELECT citem_class,ctable,cclasstable FROM fitem ORDER BY citem_class"));
        for (int c = 0; c < categories.rowCount(); ++c) {
            const QString category = text(categories.value(c, 0));
            const QString items = text(categories.value(c, 1));
            const QString classTable = text(categories.value(c, 2));
            if (!plainName.match(items).hasMatch() || !plainName.match(classTable).hasMatch())
                throw core::VexaError(QStringLiteral("T3项目大类[%1]的表名[%2][%3]不合规，无法核对该大类的项目。")
                                          .arg(category, items, classTable));
            const db::QueryResult cls = t3(
                QStringLiteral("SELECT citemccode,citemcname FROM %1").arg(db::bracketed(classTable)));
            // The class codes are gathered anew for each category, so parents and item classes are
            // looked up within their own category.
            const QSet<QString> classCodes = firstColumn(cls);
            const QString classList = QStringLiteral("项目分类(%1)").arg(category);
            for (int i = 0; i < cls.rowCount(); ++i) {
                const QString code = text(cls.value(i, 0));
                const QString parent = parentByPrefix(code, classCodes);
                // The category goes into the Vexa code along with the class code, because two
                // categories may use the same class codes and share this one map.
                t3Side[vexaProjectClassCode(category, code)] =
                    {text(cls.value(i, 1)), parent.isEmpty() ? QString() : vexaProjectClassCode(category, parent)};
                mapped(classList, code, vexaProjectClassCode(category, code), text(cls.value(i, 1)));
            }
            const db::QueryResult it = t3(
                QStringLiteral("SELECT citemcode,citemname,citemccode FROM %1").arg(db::bracketed(items)));
            for (int i = 0; i < it.rowCount(); ++i) {
                const QString code = text(it.value(i, 0));
                const QString cls2 = text(it.value(i, 2));
                // Items join their classes in the same map, with the class as parent, to match the
                // single project tree on the Vexa side.
                t3Side[vexaProjectCode(category, code)] = {
                    text(it.value(i, 1)), classCodes.contains(cls2) ? vexaProjectClassCode(category, cls2) : QString()};
                mapped(QStringLiteral("项目(%1)").arg(category), code, vexaProjectCode(category, code),
                       text(it.value(i, 1)));
            }
        }
        compare(QStringLiteral("项目"), t3Side,
                vexaTree(QStringLiteral("T_Accounts_Project"), QStringLiteral("ProjectID"),
                         QStringLiteral("ProjectCode"), QStringLiteral("ProjectName"), &m_projects),
                QStringLiteral("大类"));
    }

    void currencies()
    {
        Records t3Side, vexaSide;
        const db::QueryResult t = t3(QStringLiteral("SELECT cexch_code,cexch_name FROM foreigncurrency"));
        for (int i = 0; i < t.rowCount(); ++i)
            t3Side[text(t.value(i, 0))] = {text(t.value(i, 1)), {}};
        // Only rows with bStandard=0 take part. Currencies have no tree, so the parents stay empty
        // on both sides and just the codes and names can differ.
        const db::QueryResult v = vexa(QStringLiteral("SELECT u_Code,u_Name FROM T_CN_CurrencyType WHERE bStandard=0"));
        for (int i = 0; i < v.rowCount(); ++i)
            vexaSide[text(v.value(i, 0))] = {text(v.value(i, 1)), {}};
        compare(QStringLiteral("币种"), t3Side, vexaSide, QStringLiteral("上级"));
    }

    void accounts()
    {
        const db::QueryResult t = t3(QStringLiteral("SELECT ccode,ccode_name,bend,cass_item FROM code"));
        Records t3Side;
        QSet<QString> codes;
        // All codes are needed before parentByPrefix() can find a parent, whatever order the rows
        // arrive in.
        for (int i = 0; i < t.rowCount(); ++i)
            codes.insert(text(t.value(i, 0)));
        for (int i = 0; i < t.rowCount(); ++i) {
            const QString code = text(t.value(i, 0));
            t3Side[code] = {text(t.value(i, 1)), parentByPrefix(code, codes)};
            // A nonzero bend marks the account as a leaf; readT3() takes opening balances from
            // these accounts alone.
            if (number(t.value(i, 2)) != 0)
                m_t3Leaves.insert(code);
            // The account's project category, which projectOf() falls back on when a ledger line
            // carries none.
            m_category.insert(code, text(t.value(i, 3)));
        }
        const db::QueryResult v = vexa(
            QStringLiteral("SELECT AccountID,ParentID,AccountCode,AccountName FROM T_Accounts_Use"));
        // ParentID refers to another row of the same result, so the ids are indexed first and the
        // records built afterwards.
        QHash<qlonglong, QString> codeOf;
        for (int i = 0; i < v.rowCount(); ++i)
            codeOf.insert(v.value(i, 0).toLongLong(), text(v.value(i, 2)));
        Records vexaSide;
        for (int i = 0; i < v.rowCount(); ++i)
            vexaSide[text(v.value(i, 2))] = {text(v.value(i, 3)), codeOf.value(v.value(i, 1).toLongLong())};
        compare(QStringLiteral("科目"), t3Side, vexaSide, QStringLiteral("上级科目"));
    }

    // ---- balances, vouchers ------------------------------------------------------------------

    struct Movement {
        // Openings are signed, debit positive and credit negative, while debit and credit stay
        // separate as the vouchers have them. The opening fields are filled in the period 0 entry.
        double opening = 0, debit = 0, credit = 0;
        double foreignOpening = 0, foreignDebit = 0, foreignCredit = 0;
        double qtyOpening = 0, qtyDebit = 0, qtyCredit = 0;
    };
    // By account, then period (0: the opening at the first period).
    using Ledger = std::map<QString, std::map<int, Movement>>;
    struct VoucherSum {
        // A set, since many lines belong to one voucher. It holds voucher numbers for T3 and
        // voucher ids for Vexa, so the two sides can be compared by size but not by content.
        QSet<qlonglong> vouchers;
        double debit = 0, credit = 0;
    };
    using Vouchers = std::map<std::pair<int, QString>, VoucherSum>;
    struct AuxSum {
        // The movement is debit less credit over the whole year; auxiliary balances are not split
        // by period.
        double opening = 0, movement = 0;
    };
    using Aux = std::map<QString, AuxSum>; // account \t dimensions

    // Both sides must build the same text for the same dimensions, hence the fixed order. The
    // labels keep department 01 apart from project 01: account 1122 with customer C01 and
    // department 02 gives "1122 客户C01 部门02". With no dimension the key is empty and the callers
    // skip the row.
    static QString auxKey(const QString& account, const QString& cus, const QString& sup, const QString& dept,
                          const QString& person, const QString& project)
    {
        QStringList dims;
        if (!cus.isEmpty())
            dims << QStringLiteral("客户") + cus;
        if (!sup.isEmpty())
            dims << QStringLiteral("供应商") + sup;
        if (!dept.isEmpty())
            dims << QStringLiteral("部门") + dept;
        if (!person.isEmpty())
            dims << QStringLiteral("职员") + person;
        if (!project.isEmpty())
            dims << QStringLiteral("项目") + project;
        return dims.isEmpty() ? QString() : account + QLatin1Char(' ') + dims.join(QLatin1Char(' '));
    }

    QString projectOf(const QString& account, const QString& lineCategory, const QString& item) const
    {
        // The category on the line itself wins; the account's own category is used when the line
        // has none.
        QString category = lineCategory;
        if (category.isEmpty())
            category = m_category.value(account);
        return vexaProjectCode(category, item);
    }

    // Any side other than 贷, an empty one included, counts as debit.
    static double signOf(const QString& side) { return side == QStringLiteral("贷") ? -1.0 : 1.0; }

    void readT3(Ledger& ledger, Vouchers& vouchers, Aux& aux)
    {
        const db::QueryResult sums = t3(QStringLiteral("SELECT ccode,iperiod,cbegind_c,mb,mb_f,nb_s FROM GL_accsum"));
        for (int i = 0; i < sums.rowCount(); ++i) {
            // Only the first period's opening is taken; the later ones are worked out in
            // balances() from the movements.
            if (sums.value(i, 1).toInt() != m_first)
                continue;
            const QString code = text(sums.value(i, 0));
            // Where a parent account also carries its children's sum, taking its row too would
            // show the same opening at both levels.
            if (!m_t3Leaves.contains(code))
                continue;
            const double s = signOf(text(sums.value(i, 2)));
            // A 贷 row with mb 500 adds -500; several rows of one account add up.
            Movement& m = ledger[code][0];
            m.opening += s * number(sums.value(i, 3));
            m.foreignOpening += s * number(sums.value(i, 4));
            m.qtyOpening += s * number(sums.value(i, 5));
        }
        const db::QueryResult ass = t3(QStringLiteral(
            "SELECT ccode,iperiod,cbegind_c,mb,ccus_id,csup_id,cdept_id,cperson_id,citem_id,citem_class "
            "FROM GL_accass"));
        for (int i = 0; i < ass.rowCount(); ++i) {
            if (ass.value(i, 1).toInt() != m_first)
                continue;
            const QString code = text(ass.value(i, 0));
            const QString key = auxKey(code, vexaCode(CodeList::Customer, text(ass.value(i, 4))),
                                       vexaCode(CodeList::Vendor, text(ass.value(i, 5))), text(ass.value(i, 6)),
                                       text(ass.value(i, 7)),
                                       projectOf(code, text(ass.value(i, 9)), text(ass.value(i, 8))));
            // Rows without a dimension have an empty key; their amounts belong to the plain
            // account ledger.
            if (!key.isEmpty())
                aux[key].opening += signOf(text(ass.value(i, 2))) * number(ass.value(i, 3));
        }
        QSet<QString> voids;
        // The callback gets one row at a time and reads it by position, so the indexes below must
        // follow the SELECT list: a column added in the middle shifts all those after it.
        m_t3.queryRows(QStringLiteral(
                           "SELECT iperiod,csign,ino_id,iflag,ccode,md,mc,md_f,mc_f,nd_s,nc_s,ccus_id,csup_id,"
                           "cdept_id,cperson_id,citem_id,citem_class FROM GL_accvouch"),
                       [&](const QStringList&, const QVariantList& row) {
                           const int period = row.value(0).toInt();
                           const QString sign = text(row.value(1));
                           if (row.value(3).toInt() == 1) {
                               // Voided lines are noted and then left out of the ledger, the
                               // voucher totals and the auxiliary sums. The key of period, type
                               // and number makes a voucher of several lines count once.
                               voids.insert(QStringLiteral("%1|%2|%3").arg(period).arg(sign, text(row.value(2))));
                               return;
                           }
                           const QString code = text(row.value(4));
                           const double md = number(row.value(5)), mc = number(row.value(6));
                           Movement& m = ledger[code][period];
                           m.debit += md;
                           m.credit += mc;
                           m.foreignDebit += number(row.value(7));
                           m.foreignCredit += number(row.value(8));
                           m.qtyDebit += number(row.value(9));
                           m.qtyCredit += number(row.value(10));
                           VoucherSum& v = vouchers[{period, sign}];
                           // Numbers are collected per period and type, so number 1 of two periods
                           // stands for two vouchers.
                           v.vouchers.insert(row.value(2).toLongLong());
                           v.debit += md;
                           v.credit += mc;
                           const QString key = auxKey(code, vexaCode(CodeList::Customer, text(row.value(11))),
                                                      vexaCode(CodeList::Vendor, text(row.value(12))),
                                                      text(row.value(13)), text(row.value(14)),
                                                      projectOf(code, text(row.value(16)), text(row.value(15))));
                           if (!key.isEmpty())
                               aux[key].movement += md - mc;
                       });
        m_report.voidVouchers = int(voids.size());
    }

    void readVexa(Ledger& ledger, Vouchers& vouchers, Aux& aux)
    {
        const db::QueryResult totals = vexa(QStringLiteral(
            "SELECT a.AccountCode,a.AccountDirection,t.YearNO,t.BalanceTTL00,t.ForeignBalanceTTL00,t.IniProdQty "
            "FROM T_Accounts_Total t JOIN T_Accounts_Use a ON a.AccountID=t.AccountID"));
        for (int i = 0; i < totals.rowCount(); ++i) {
            // Rows of earlier years count towards the opening as well. An opening of 100 in 2014
            // and a 2014 voucher debit of 30, added further down, make an opening of 130 for 2015.
            if (totals.value(i, 2).toInt() > m_year)
                continue;
            // Turns the balance by the account's direction, so that it has the same sign as on the
            // T3 side: 0 keeps it, anything else negates it.
            const double s = number(totals.value(i, 1)) == 0 ? 1.0 : -1.0;
            Movement& m = ledger[text(totals.value(i, 0))][0];
            m.opening += s * number(totals.value(i, 3));
            m.foreignOpening += s * number(totals.value(i, 4));
            m.qtyOpening += s * number(totals.value(i, 5));
        }
        const db::QueryResult ass = vexa(QStringLiteral(
            "SELECT a.AccountCode,a.AccountDirection,t.YearNO,t.C_ID,t.S_ID,t.D_ID,t.E_ID,t.Pr_ID,t.BalanceTTL00 "
            "FROM T_Accounts_AssinTotal t JOIN T_Accounts_Use a ON a.AccountID=t.AccountID"));
        for (int i = 0; i < ass.rowCount(); ++i) {
            if (ass.value(i, 2).toInt() > m_year)
                continue;
            const double s = number(ass.value(i, 1)) == 0 ? 1.0 : -1.0;
            // Ids are turned into Vexa codes through the hashes the master lists filled. An id
            // that is not there gives an empty text, so that dimension drops out of the key.
            // Clients and suppliers both look in m_units.
            const QString key =
                auxKey(text(ass.value(i, 0)), m_units.value(ass.value(i, 3).toLongLong()),
                       m_units.value(ass.value(i, 4).toLongLong()), m_departments.value(ass.value(i, 5).toLongLong()),
                       m_employees.value(ass.value(i, 6).toLongLong()), m_projects.value(ass.value(i, 7).toLongLong()));
            if (!key.isEmpty())
                aux[key].opening += s * number(ass.value(i, 8));
        }
        // The LEFT JOIN keeps vouchers whose type is not found; they are grouped under an empty
        // type word.
        const db::QueryResult heads = vexa(QStringLiteral(
            "SELECT v.VoucherID,v.YearNO,v.PeriodNO,t.TypeWord FROM T_Voucher_TallyVoucher v "
            "LEFT JOIN T_voucher_Type t ON t.s_ID=v.VoucherTypeID"));
        struct Head {
            int year, period;
            QString type;
        };
        // Heads of all years are kept, because the detail lines carry neither year nor period and
        // earlier years are needed for the opening.
        QHash<qlonglong, Head> headOf;
        for (int i = 0; i < heads.rowCount(); ++i) {
            const Head h{heads.value(i, 1).toInt(), heads.value(i, 2).toInt(), text(heads.value(i, 3))};
            headOf.insert(heads.value(i, 0).toLongLong(), h);
            // Vouchers are counted from the heads, so one without detail lines is counted too.
            if (h.year == m_year)
                vouchers[{h.period, h.type}].vouchers.insert(heads.value(i, 0).toLongLong());
        }
        m_vexa.queryRows(QStringLiteral(
                             "SELECT d.Voucher_ID,a.AccountCode,d.debit,d.credit,d.ForeignCurMoney,d.BaseProNum,"
                             "d.AccountingClientID,d.AccountingSupplierID,d.AccountingDepartmentID,"
                             "d.AccountingEmployeeID,d.AccountingProjectID FROM T_Voucher_TallyVoucherDetail d "
                             "LEFT JOIN T_Accounts_Use a ON a.AccountID=d.CWAccountID"),
                         [&](const QStringList&, const QVariantList& row) {
                             const auto h = headOf.constFind(row.value(0).toLongLong());
                             // Lines without a head and lines of later years are passed over.
                             if (h == headOf.constEnd() || h->year > m_year)
                                 return;
                             const QString code = text(row.value(1));
                             const double debit = number(row.value(2)), credit = number(row.value(3));
                             const double foreign = number(row.value(4)), qty = number(row.value(5));
                             // A detail line has one foreign amount and one quantity with no side
                             // of their own, so the side follows the money: debit 0, credit 50 and
                             // quantity 3 give a credit quantity of 3. A line with neither amount
                             // counts as debit.
                             const bool debitSide = cents(debit) != 0 || cents(credit) == 0;
                             const QString key = auxKey(code, m_units.value(row.value(6).toLongLong()),
                                                        m_units.value(row.value(7).toLongLong()),
                                                        m_departments.value(row.value(8).toLongLong()),
                                                        m_employees.value(row.value(9).toLongLong()),
                                                        m_projects.value(row.value(10).toLongLong()));
                             if (h->year < m_year) {
                                 // Years migrated before this one into the same account set carry into its opening.
                                 Movement& m = ledger[code][0];
                                 m.opening += debit - credit;
                                 // The opening is a signed value, so credit-side foreign amounts
                                 // and quantities are subtracted here, whereas this year's lines
                                 // go into separate debit and credit sums.
                                 m.foreignOpening += debitSide ? foreign : -foreign;
                                 m.qtyOpening += debitSide ? qty : -qty;
                                 if (!key.isEmpty())
                                     aux[key].opening += debit - credit;
                                 return;
                             }
                             Movement& m = ledger[code][h->period];
                             m.debit += debit;
                             m.credit += credit;
                             (debitSide ? m.foreignDebit : m.foreignCredit) += foreign;
                             (debitSide ? m.qtyDebit : m.qtyCredit) += qty;
                             // The voucher itself was already counted from its head; just the
                             // amounts are added here.
                             VoucherSum& v = vouchers[{h->period, h->type}];
                             v.debit += debit;
                             v.credit += credit;
                             if (!key.isEmpty())
                                 aux[key].movement += debit - credit;
                         });
    }

    // Here and in qtyPair() the first value is T3's and the second Vexa's. Differences that
    // rounding removes are not reported: 10.004 and 10.00 are equal.
    void moneyPair(const QString& kind, const QString& code, const QString& item, double a, double b)
    {
        if (cents(a) != cents(b))
            differ(kind, code, item, money(a), money(b));
    }
    void qtyPair(const QString& kind, const QString& code, const QString& item, double a, double b)
    {
        if (micros(a) != micros(b))
            differ(kind, code, item, quantity(a), quantity(b));
    }

    void balances()
    {
        Ledger t3Ledger, vexaLedger;
        Vouchers t3Vouchers, vexaVouchers;
        Aux t3Aux, vexaAux;
        readT3(t3Ledger, t3Vouchers, t3Aux);
        readVexa(vexaLedger, vexaVouchers, vexaAux);

        // At least twelve periods are compared; a thirteenth in either ledger extends the loop for
        // both sides.
        int lastPeriod = 12;
        for (const Ledger* l : {&t3Ledger, &vexaLedger})
            for (const auto& [code, periods] : *l)
                if (!periods.empty())
                    lastPeriod = std::max(lastPeriod, periods.rbegin()->first);

        // Trial balance, and the foreign amounts and quantities, account by account.
        const QString tb = QStringLiteral("科目余额"), fq = QStringLiteral("外币与数量");
        // An account counts on a side where it has an opening or a movement.
        auto used = [](const std::map<int, Movement>& periods) {
            for (const auto& [p, m] : periods)
                if (cents(m.opening) || cents(m.debit) || cents(m.credit) || cents(m.foreignOpening)
                    || micros(m.qtyOpening))
                    return true;
            return false;
        };
        // Bit 1 stands for T3 and bit 2 for Vexa, so 3 means both. The bits steer just the counts:
        // an account with 0 still gets an entry and is compared.
        std::map<QString, int> accounts;
        for (const auto& [code, p] : t3Ledger)
            accounts[code] |= used(p) ? 1 : 0;
        for (const auto& [code, p] : vexaLedger)
            accounts[code] |= used(p) ? 2 : 0;
        for (const auto& [code, sides] : accounts) {
            if (sides & 1)
                ++summary(tb).t3;
            if (sides & 2)
                ++summary(tb).vexa;
            // operator[] adds an empty entry for an account one side lacks, so it is compared
            // against zeros. The loop runs over accounts, not over the ledgers, so adding entries
            // does not disturb it.
            const auto& t = t3Ledger[code];
            const auto& v = vexaLedger[code];
            // Reads a period without adding it; a missing one gives zeros.
            auto at = [](const std::map<int, Movement>& m, int p) {
                const auto it = m.find(p);
                return it == m.end() ? Movement() : it->second;
            };
            Movement tOpen = at(t, 0), vOpen = at(v, 0);
            // The balance runs on from period to period: an opening of 100 with debit 30 and
            // credit 50 closes at 80, which opens the next period. One wrong movement is therefore
            // reported for its own period and again in the balances after it, until something
            // offsets it.
            double tBal = tOpen.opening, vBal = vOpen.opening;
            for (int p = m_first; p <= lastPeriod; ++p) {
                const Movement tm = at(t, p), vm = at(v, p);
                const QString period = QStringLiteral("%1年%2期").arg(m_year).arg(p);
                moneyPair(tb, code, period + QStringLiteral("期初余额"), tBal, vBal);
                moneyPair(tb, code, period + QStringLiteral("借方"), tm.debit, vm.debit);
                moneyPair(tb, code, period + QStringLiteral("贷方"), tm.credit, vm.credit);
                tBal += tm.debit - tm.credit;
                vBal += vm.debit - vm.credit;
                moneyPair(tb, code, period + QStringLiteral("期末余额"), tBal, vBal);
                // Periods with no foreign amount or quantity on either side are passed over; there
                // is nothing to differ and nothing to count.
                const bool any = cents(tm.foreignDebit) || cents(tm.foreignCredit) || micros(tm.qtyDebit)
                                 || micros(tm.qtyCredit) || cents(vm.foreignDebit) || cents(vm.foreignCredit)
                                 || micros(vm.qtyDebit) || micros(vm.qtyCredit);
                if (!any)
                    continue;
                // These counts are of accounts per period: one account with foreign amounts in
                // three periods adds 3.
                if (cents(tm.foreignDebit) || cents(tm.foreignCredit) || micros(tm.qtyDebit) || micros(tm.qtyCredit))
                    ++summary(fq).t3;
                if (cents(vm.foreignDebit) || cents(vm.foreignCredit) || micros(vm.qtyDebit) || micros(vm.qtyCredit))
                    ++summary(fq).vexa;
                moneyPair(fq, code, period + QStringLiteral("外币借方"), tm.foreignDebit, vm.foreignDebit);
                moneyPair(fq, code, period + QStringLiteral("外币贷方"), tm.foreignCredit, vm.foreignCredit);
                qtyPair(fq, code, period + QStringLiteral("数量借方"), tm.qtyDebit, vm.qtyDebit);
                qtyPair(fq, code, period + QStringLiteral("数量贷方"), tm.qtyCredit, vm.qtyCredit);
            }
            // Compared once per account, outside the period loop, and not included in the counts
            // of this kind.
            moneyPair(fq, code, QStringLiteral("外币期初余额"), tOpen.foreignOpening, vOpen.foreignOpening);
            qtyPair(fq, code, QStringLiteral("数量期初余额"), tOpen.qtyOpening, vOpen.qtyOpening);
        }

        const QString ak = QStringLiteral("辅助余额");
        // The union of both sides' keys, so a combination that exists on one side is compared
        // against zeros on the other.
        std::map<QString, int> auxKeys;
        for (const auto& [k, a] : t3Aux)
            auxKeys[k] |= 1;
        for (const auto& [k, a] : vexaAux)
            auxKeys[k] |= 2;
        for (const auto& [k, sides] : auxKeys) {
            const AuxSum t = t3Aux[k], v = vexaAux[k];
            if (sides & 1)
                ++summary(ak).t3;
            if (sides & 2)
                ++summary(ak).vexa;
            moneyPair(ak, k, QStringLiteral("期初余额"), t.opening, v.opening);
            moneyPair(ak, k, QStringLiteral("本年发生净额"), t.movement, v.movement);
            // All three figures are checked because errors can cancel out: an opening too high by
            // 5 and a movement too low by 5 leave the closing balance equal.
            moneyPair(ak, k, QStringLiteral("期末余额"), t.opening + t.movement, v.opening + v.movement);
        }

        const QString vk = QStringLiteral("凭证");
        std::map<std::pair<int, QString>, int> keys;
        for (const auto& [k, s] : t3Vouchers)
            keys[k] |= 1;
        for (const auto& [k, s] : vexaVouchers)
            keys[k] |= 2;
        for (const auto& [k, sides] : keys) {
            const VoucherSum& t = t3Vouchers[k];
            const VoucherSum& v = vexaVouchers[k];
            // The summary counts vouchers, not the period and type groups that the loop goes
            // through.
            summary(vk).t3 += int(t.vouchers.size());
            summary(vk).vexa += int(v.vouchers.size());
            const QString code = QStringLiteral("%1年%2期 %3").arg(m_year).arg(k.first).arg(k.second);
            if (t.vouchers.size() != v.vouchers.size())
                differ(vk, code, QStringLiteral("凭证张数"), QString::number(t.vouchers.size()),
                       QString::number(v.vouchers.size()));
            // Totals are compared besides the number of vouchers, since the same number can still
            // hold other amounts.
            moneyPair(vk, code, QStringLiteral("借方合计"), t.debit, v.debit);
            moneyPair(vk, code, QStringLiteral("贷方合计"), t.credit, v.credit);
        }
    }

    db::Connection& m_t3;
    db::Connection& m_vexa;
    int m_year;
    // The first period compared; later than 1 when the ledger started partway through the year.
    int m_first = 1;
    ReconcileReport& m_report;
    // Vexa ids to Vexa codes, filled by the list comparisons and read by readVexa().
    QHash<qlonglong, QString> m_departments, m_employees, m_units, m_projects;
    QSet<QString> m_t3Leaves;
    QHash<QString, QString> m_category; // project category kept on each T3 account
};

} // namespace

const QStringList& reconcileKinds()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList kinds = [] {
        QStringList k;
        for (const char* n : kKindNames)
            k << QString::fromUtf8(n);
        return k;
    }();
    return kinds;
}

QString ReconcileReport::verdictLine() const
{
    if (equal())
        return QStringLiteral("核对结果：T3账套与Vexa账套一致。");
    // The number is the length of the difference list, so one wrong movement that runs on through
    // later balances counts several times.
    return QStringLiteral("核对结果：T3账套与Vexa账套有%1处不一致。").arg(differences.size());
}

QStringList ReconcileReport::lines() const
{
    QStringList out;
    out << QStringLiteral("核对：T3账套[%1] %2年 → Vexa账套[%3]").arg(t3Database).arg(year).arg(vexaDatabase);
    for (const ReconcileKindSummary& k : kinds)
        out << QStringLiteral("%1：T3 %2，Vexa %3，不一致 %4").arg(k.kind).arg(k.t3).arg(k.vexa).arg(k.differences);
    if (voidVouchers > 0)
        out << QStringLiteral("T3作废凭证%1张，不导入Vexa。").arg(voidVouchers);
    for (const ReconcileDifference& d : differences)
        out << QStringLiteral("%1 %2 %3：T3[%4] Vexa[%5]").arg(d.kind, d.code, d.item, d.t3, d.vexa);
    out << verdictLine();
    return out;
}

// Opens both databases by name for this run. The overload below works on connections the caller
// already has and takes the names from them.
ReconcileReport reconcileT3Year(const QString& t3Database, const QString& vexaDatabase, int year)
{
    ReconcileReport report;
    report.t3Database = t3Database;
    report.vexaDatabase = vexaDatabase;
    report.year = year;
    auto t3 = db::Connection::open(connections::T3ConStr(t3Database));
    auto vexa = db::Connection::open(connections::VexaConStr(vexaDatabase));
    Reconciler(*t3, *vexa, year, report).run();
    return report;
}

ReconcileReport reconcileT3Year(db::Connection& t3, db::Connection& vexa, int year)
{
    ReconcileReport report;
    report.t3Database = t3.databaseName();
    report.vexaDatabase = vexa.databaseName();
    report.year = year;
    Reconciler(t3, vexa, year, report).run();
    return report;
}

ReconcileReport reconcileChosen(connections::AccountSets sets)
{
    if (sets.DBT3Name.isEmpty())
        throw core::VexaError(QStringLiteral("请先链接T3账套"));
    if (sets.DBName.isEmpty())
        throw core::VexaError(QStringLiteral("请先选择Vexa账套"));
    // The year is held as text and must be a whole number such as 2015, because it is compared
    // with the years on ledger rows.
    bool ok = false;
    const int year = sets.ZTT3iYear.toInt(&ok);
    if (!ok)
        throw core::VexaError(QStringLiteral("T3账套的会计年度[%1]不是整数。").arg(sets.ZTT3iYear));
    return reconcileT3Year(sets.DBT3Name, sets.DBName, year);
}

sheet::DataTable reconcileTable(const ReconcileReport& report)
{
    sheet::DataTable table({QStringLiteral("类别"), QStringLiteral("编码"), QStringLiteral("项目"),
                            QStringLiteral("T3"), QStringLiteral("Vexa")});
    for (const ReconcileDifference& d : report.differences) {
        table.appendRow({d.kind, d.code, d.item, d.t3, d.vexa});
        // The mark goes into the row's result, apart from the five columns; the row just appended
        // is the last one, hence rowCount() - 1.
        table.setResult(table.rowCount() - 1, QStringLiteral("不一致"));
    }
    return table;
}

void writeReconcileWorkbook(const ReconcileReport& report, const QString& path)
{
    // The file type is checked before the writer is made, so a path of another type ends in an
    // error with no writer opened on it.
    if (sheet::workbookTypeOf(path) != sheet::WorkbookType::Xlsx)
        throw core::VexaError(QStringLiteral("核对报告请保存为.xlsx文件：%1").arg(path));
    sheet::WorkbookWriter w(path, sheet::WorkbookType::Xlsx, QStringLiteral("汇总"));
    w.writeRow(
        {QStringLiteral("类别"), QStringLiteral("T3数量"), QStringLiteral("Vexa数量"), QStringLiteral("不一致")});
    for (const ReconcileKindSummary& k : report.kinds)
        w.writeRow({k.kind, QString::number(k.t3), QString::number(k.vexa), QString::number(k.differences)});
    w.writeRow({QStringLiteral("作废凭证"), QString::number(report.voidVouchers), QString(), QString()});
    w.writeRow({report.verdictLine()});
    // Each kind gets its own sheet, even without differences; it then holds just the heading row.
    for (const ReconcileKindSummary& k : report.kinds) {
        w.addSheet(k.kind);
        w.writeRow({QStringLiteral("编码"), QStringLiteral("项目"), QStringLiteral("T3"), QStringLiteral("Vexa")});
        for (const ReconcileDifference& d : report.differences)
            if (d.kind == k.kind)
                w.writeRow({d.code, d.item, d.t3, d.vexa});
    }
    // Lists the codes that changed, so an entry reported under its Vexa code can be traced back to
    // its T3 code.
    w.addSheet(QStringLiteral("编码对照"));
    w.writeRow(
        {QStringLiteral("T3档案"), QStringLiteral("T3编码"), QStringLiteral("Vexa编码"), QStringLiteral("名称")});
    for (const ReconcileCodeMapEntry& e : report.codeMap)
        w.writeRow({e.list, e.t3Code, e.vexaCode, e.name});
    w.finish();
}

QString reconcileWorkbookWritten(const QString& path)
{
    // On Windows C:/data/a.xlsx is shown as C:\data\a.xlsx; the path used for writing is not
    // affected.
    return QStringLiteral("核对报告已保存：%1").arg(QDir::toNativeSeparators(path));
}

} // namespace t3
