#include "import/engine/FieldDefinitions.h"

#include "core/VexaError.h"

namespace engine {

// The definition texts as they are kept: the six basic-data kinds end with a comma after the
// last field, and several of the accounting texts join field objects without a comma.
// clang-format off
const char* const DeptFieldDefinition = R"json({"Fields":[
{"sysfield":"部门编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"部门名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
]})json";

const char* const EmpFieldDefinition = R"json({"Fields":[
{"sysfield":"职员编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"职员名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"大类","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"部门名称","ExcelField":"","DBField":"cDepName","required":False,"DataType":5,"DataLength":50},
]})json";

const char* const UnitsFieldDefinition = R"json({"Fields":[
{"sysfield":"编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"别名","ExcelField":"","DBField":"u_Alias","required":False,"DataType":5,"DataLength":60},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"往来类别","ExcelField":"","DBField":"UnitClass","required":True,"DataType":5,"DataLength":50},
{"sysfield":"单位税号","ExcelField":"","DBField":"TaxNO","required":False,"DataType":5,"DataLength":50},
{"sysfield":"开户行及账号","ExcelField":"","DBField":"BankNO","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系人","ExcelField":"","DBField":"LinkMan","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系电话","ExcelField":"","DBField":"LinkTel","required":False,"DataType":5,"DataLength":50},
{"sysfield":"移动电话","ExcelField":"","DBField":"MobileTel","required":False,"DataType":5,"DataLength":50},
{"sysfield":"联系地址","ExcelField":"","DBField":"Address","required":False,"DataType":5,"DataLength":50},
{"sysfield":"传真","ExcelField":"","DBField":"Fax","required":False,"DataType":5,"DataLength":50},
{"sysfield":"Email邮箱","ExcelField":"","DBField":"EMail","required":False,"DataType":5,"DataLength":50},
{"sysfield":"邮政编码","ExcelField":"","DBField":"Postcode","required":False,"DataType":5,"DataLength":50},
]})json";

const char* const ProductFieldDefinition = R"json({"Fields":[
{"sysfield":"编码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"上级编码","ExcelField":"","DBField":"s_ParentID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"基本单位","ExcelField":"","DBField":"ProdDW","required":True,"DataType":5,"DataLength":50},
{"sysfield":"助记码","ExcelField":"","DBField":"u_FastCode","required":False,"DataType":5,"DataLength":50},
{"sysfield":"规格","ExcelField":"","DBField":"ProdSpec","required":False,"DataType":5,"DataLength":50},
{"sysfield":"型号","ExcelField":"","DBField":"ProdType","required":False,"DataType":5,"DataLength":50},
{"sysfield":"产地","ExcelField":"","DBField":"ProdArea","required":False,"DataType":5,"DataLength":50},
{"sysfield":"辅助单位","ExcelField":"","DBField":"Prod_DW","required":False,"DataType":5,"DataLength":50},
{"sysfield":"换算率","ExcelField":"","DBField":"ACourseOfEexchange","required":False,"DataType":5,"DataLength":50},
{"sysfield":"辅助单位2","ExcelField":"","DBField":"Prod_DW2","required":False,"DataType":5,"DataLength":50},
{"sysfield":"换算率2","ExcelField":"","DBField":"ACourseOfEexchange2","required":False,"DataType":5,"DataLength":50},
]})json";

const char* const ProjectFieldDefinition = R"json({"Fields":[
{"sysfield":"项目编码","ExcelField":"","DBField":"ProjectCode","required":True,"DataType":5,"DataLength":50},
{"sysfield":"项目名称","ExcelField":"","DBField":"ProjectName","required":True,"DataType":5,"DataLength":50},
{"sysfield":"大类","ExcelField":"","DBField":"s_ParentID","required":False,"DataType":5,"DataLength":50},
{"sysfield":"是否结算","ExcelField":"","DBField":"bAccounts","required":False,"DataType":5,"DataLength":50},
]})json";

const char* const CurrencyFieldDefinition = R"json({"Fields":[
{"sysfield":"币种代码","ExcelField":"","DBField":"u_Code","required":True,"DataType":5,"DataLength":50},
{"sysfield":"币种名称","ExcelField":"","DBField":"u_Name","required":True,"DataType":5,"DataLength":50},
{"sysfield":"币符","ExcelField":"","DBField":"u_symbol","required":True,"DataType":5,"DataLength":50},
{"sysfield":"是否本位币","ExcelField":"","DBField":"bStandard","required":False,"DataType":5,"DataLength":50},
{"sysfield":"最大折算误差","ExcelField":"","DBField":"MaxDeviationValue","required":False,"DataType":5,"DataLength":50},
{"sysfield":"折算方式","ExcelField":"","DBField":"ConvertStyle","required":False,"DataType":5,"DataLength":50},
{"sysfield":"汇率设置方式","ExcelField":"","DBField":"iRateType","required":False,"DataType":5,"DataLength":50},
]})json";

const char* const AccountFieldDefinition = R"json({"Fields":[
{"sysfield":"类型","ExcelField":"","DBField":"accounttype","required":True,"DataType":0,"DataLength":10},
{"sysfield":"科目编码","ExcelField":"","DBField":"accountcode","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":True,"DataType":0,"DataLength":50},
{"sysfield":"余额方向","ExcelField":"","DBField":"accountdirection","required":True,"DataType":0,"DataLength":1},
{"sysfield":"助记码","ExcelField":"","DBField":"assistcode","required":True,"DataType":0},
{"sysfield":"现金类型","ExcelField":"","DBField":"cashorbank","required":false,"DataType":0,"DataLength":1},
{"sysfield":"供应商核算","ExcelField":"","DBField":"AccountingSuppliers","required":false,"DataType":6,"DataLength":50},
{"sysfield":"客户核算","ExcelField":"","DBField":"AccountingClients","required":false,"DataType":6,"DataLength":50},
{"sysfield":"部门核算","ExcelField":"","DBField":"AccountingDepartments","required":false,"DataType":6,"DataLength":50},
{"sysfield":"职员核算","ExcelField":"","DBField":"AccountingEmployees","required":false,"DataType":6,"DataLength":50},
{"sysfield":"存货核算","ExcelField":"","DBField":"AccountingGoods","required":false,"DataType":6,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"sProjectCode","required":false,"DataType":6,"DataLength":50}
{"sysfield":"项目名称","ExcelField":"","DBField":"sProjectName","required":false,"DataType":6,"DataLength":50}
{"sysfield":"计量单位","ExcelField":"","DBField":"ProdDWID","required":false,"DataType":6,"DataLength":50}
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":6,"DataLength":50}
]})json";

const char* const AccountsTotalFieldDefinition = R"json({"Fields":[
{"sysfield":"科目编码","ExcelField":"","DBField":"AccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":false,"DataType":0,"DataLength":50},
{"sysfield":"年初金额","ExcelField":"","DBField":"YearTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"年初数量","ExcelField":"","DBField":"YearProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"借方金额","ExcelField":"","DBField":"DebitTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"借方数量","ExcelField":"","DBField":"DebitProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方金额","ExcelField":"","DBField":"CreditTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"贷方数量","ExcelField":"","DBField":"CreditProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初金额","ExcelField":"","DBField":"BalanceTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"期初数量","ExcelField":"","DBField":"IniProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"外币年初","ExcelField":"","DBField":"ForeignYearTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币借方","ExcelField":"","DBField":"ForeignDebitTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币贷方","ExcelField":"","DBField":"ForeignCreditTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币期初","ExcelField":"","DBField":"ForeignBalanceTTL00","required":false,"DataType":2,"DataLength":1}
]})json";

const char* const AccountsAssinTotalFieldDefinition = R"json({"Fields":[
{"sysfield":"科目编码","ExcelField":"","DBField":"AccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"accountname","required":false,"DataType":0,"DataLength":50},
{"sysfield":"年初金额","ExcelField":"","DBField":"YearTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"年初数量","ExcelField":"","DBField":"YearProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"借方金额","ExcelField":"","DBField":"DebitTTL00","required":True,"DataType":2,"DataLength":1}
{"sysfield":"借方数量","ExcelField":"","DBField":"DebitProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方金额","ExcelField":"","DBField":"CreditTTL00","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方数量","ExcelField":"","DBField":"CreditProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初余额","ExcelField":"","DBField":"BalanceTTL00","required":True,"DataType":2,"DataLength":1},
{"sysfield":"期初数量","ExcelField":"","DBField":"IniProdQty","required":True,"DataType":2,"DataLength":1},
{"sysfield":"客户编码","ExcelField":"","DBField":"C_ID","required":false,"DataType":5,"DataLength":50}
{"sysfield":"供应商编码","ExcelField":"","DBField":"S_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"职员编码","ExcelField":"","DBField":"E_ID","required":false,"DataType":5,"DataLength":50}
{"sysfield":"部门编码","ExcelField":"","DBField":"D_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"商品编码","ExcelField":"","DBField":"Goods_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"Pr_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"外币年初","ExcelField":"","DBField":"ForeignYearTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币借方","ExcelField":"","DBField":"ForeignDebitTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币贷方","ExcelField":"","DBField":"ForeignCreditTTL00","required":false,"DataType":2,"DataLength":1},
{"sysfield":"外币期初","ExcelField":"","DBField":"ForeignBalanceTTL00","required":false,"DataType":2,"DataLength":1}
]})json";

const char* const VoucherFieldDefinition = R"json({"Fields":[
{"sysfield":"日期","ExcelField":"","DBField":"VoucherDate","required":True,"DataType":0,"DataLength":50},
{"sysfield":"类别","ExcelField":"","DBField":"VoucherTypeID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"凭证号","ExcelField":"","DBField":"VoucherNo","required":True,"DataType":0,"DataLength":50},
{"sysfield":"附单据数","ExcelField":"","DBField":"AttachBillCount","required":false,"DataType":0,"DataLength":50},
{"sysfield":"制单人","ExcelField":"","DBField":"Oper_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"科目编码","ExcelField":"","DBField":"CWAccountID","required":True,"DataType":5,"DataLength":50},
{"sysfield":"科目名称","ExcelField":"","DBField":"CWAccountName","required":false,"DataType":0,"DataLength":50},
{"sysfield":"摘要","ExcelField":"","DBField":"summary","required":false,"DataType":0,"DataLength":50},
{"sysfield":"借方","ExcelField":"","DBField":"debit","required":True,"DataType":2,"DataLength":1},
{"sysfield":"贷方","ExcelField":"","DBField":"credit","required":True,"DataType":2,"DataLength":1},
{"sysfield":"数量","ExcelField":"","DBField":"BaseProNum","required":false,"DataType":2,"DataLength":1},
{"sysfield":"单价","ExcelField":"","DBField":"BaseProPrice","required":false,"DataType":2,"DataLength":1},
{"sysfield":"币种","ExcelField":"","DBField":"CurrencyTypeID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"外币","ExcelField":"","DBField":"ForeignCurMoney","required":false,"DataType":2,"DataLength":1},
{"sysfield":"汇率","ExcelField":"","DBField":"ForeignCurRate","required":false,"DataType":2,"DataLength":1},
{"sysfield":"客户编码","ExcelField":"","DBField":"AccountingClientID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"供应商编码","ExcelField":"","DBField":"AccountingSupplierID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"部门编码","ExcelField":"","DBField":"AccountingDepartmentID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"职员编码","ExcelField":"","DBField":"AccountingEmployeeID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"存货编码","ExcelField":"","DBField":"AccountingGoodsID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"项目编码","ExcelField":"","DBField":"AccountingProjectID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"结算方式","ExcelField":"","DBField":"SettleType","required":false,"DataType":0,"DataLength":1},
{"sysfield":"结算日期","ExcelField":"","DBField":"SettleDate","required":false,"DataType":0,"DataLength":1},
{"sysfield":"票号","ExcelField":"","DBField":"SettleNO","required":false,"DataType":0,"DataLength":1},
{"sysfield":"审核人","ExcelField":"","DBField":"Audit_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"记账人","ExcelField":"","DBField":"Tally_ID","required":false,"DataType":5,"DataLength":50},
{"sysfield":"凭证标志","ExcelField":"","DBField":"ErrorMark","required":false,"DataType":5,"DataLength":50},
{"sysfield":"凭证业务类型","ExcelField":"","DBField":"MakeVoucherflag","required":false,"DataType":5,"DataLength":50},
{"sysfield":"主键","ExcelField":"","DBField":"v_ID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"行号","ExcelField":"","DBField":"i_id","required":false,"DataType":0,"DataLength":50},
{"sysfield":"业务员","ExcelField":"","DBField":"SalesmanID","required":false,"DataType":0,"DataLength":50},
{"sysfield":"业务单号","ExcelField":"","DBField":"SalesBillNo","required":false,"DataType":0,"DataLength":100},
{"sysfield":"业务日期","ExcelField":"","DBField":"SalesDate","required":false,"DataType":0,"DataLength":10}
]})json";
// clang-format on

namespace {

// A small lenient JSON reader, enough for the definition texts: it keeps every scalar as
// its text and reports the first place it cannot read.
class DefinitionReader {
public:
    explicit DefinitionReader(const QString& text) : m_s(text) {}

    std::vector<FieldDefinitionEntry> read()
    {
        std::vector<FieldDefinitionEntry> fields;
        skipBlanks();
        expect(u'{');
        bool sawFields = false;
        readMembers([&](const QString& name) {
            if (name.compare(QLatin1String("Fields"), Qt::CaseInsensitive) == 0 && !sawFields) {
                sawFields = true;
                readFields(fields);
            } else {
                skipValue();
            }
        });
        skipBlanks();
        if (m_pos < m_s.size())
            fail(QStringLiteral("定义末尾有多余的内容"));
        if (!sawFields)
            fail(QStringLiteral("缺少\"Fields\""));
        return fields;
    }

private:
    struct Scalar {
        QString text;
        bool isBool = false;
    };

    [[noreturn]] void fail(const QString& what) const
    {
        throw core::VexaError(QStringLiteral("字段定义格式不正确：%1（第%2个字符处）").arg(what).arg(m_pos + 1));
    }

    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    bool peek(char16_t c)
    {
        skipBlanks();
        return m_pos < m_s.size() && m_s[m_pos] == QChar(c);
    }
    void expect(char16_t c)
    {
        if (!peek(c))
            fail(QStringLiteral("此处应为“%1”").arg(QChar(c)));
        ++m_pos;
    }

    // Members of an object whose "{" has been read, up to and including its "}". Commas
    // between members may be missing, and one may follow the last member.
    template <typename OnMember>
    void readMembers(OnMember onMember)
    {
        for (;;) {
            if (peek(u'}')) {
                ++m_pos;
                return;
            }
            if (m_pos >= m_s.size())
                fail(QStringLiteral("对象没有结束"));
            const QString name = readString();
            expect(u':');
            onMember(name);
            if (peek(u','))
                ++m_pos;
        }
    }

    template <typename OnElement>
    void readElements(OnElement onElement)
    {
        for (;;) {
            if (peek(u']')) {
                ++m_pos;
                return;
            }
            if (m_pos >= m_s.size())
                fail(QStringLiteral("数组没有结束"));
            onElement();
            if (peek(u','))
                ++m_pos;
        }
    }

    void readFields(std::vector<FieldDefinitionEntry>& fields)
    {
        expect(u'[');
        readElements([&] {
            expect(u'{');
            FieldDefinitionEntry e;
            readMembers([&](const QString& name) {
                if (peek(u'{') || peek(u'[')) {
                    skipValue();
                    return;
                }
                const Scalar v = readScalar();
                if (name == QLatin1String("sysfield"))
                    e.sysfield = v.text;
                else if (name == QLatin1String("ExcelField"))
                    e.ExcelField = v.text;
                else if (name == QLatin1String("DBField"))
                    e.DBField = v.text;
                else if (name == QLatin1String("required"))
                    e.required = v.isBool ? v.text.toLower() : v.text;
                else if (name == QLatin1String("DataType"))
                    e.DataType = v.text;
                else if (name == QLatin1String("DataLength"))
                    e.DataLength = v.text;
            });
            fields.push_back(std::move(e));
        });
    }

    void skipValue()
    {
        if (peek(u'{')) {
            ++m_pos;
            readMembers([&](const QString&) { skipValue(); });
        } else if (peek(u'[')) {
            ++m_pos;
            readElements([&] { skipValue(); });
        } else {
            readScalar();
        }
    }

    Scalar readScalar()
    {
        skipBlanks();
        if (m_pos >= m_s.size())
            fail(QStringLiteral("缺少值"));
        if (m_s[m_pos] == u'"')
            return {readString()};
        const qsizetype start = m_pos;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos];
            if (c.isLetterOrNumber() || c == u'-' || c == u'+' || c == u'.')
                ++m_pos;
            else
                break;
        }
        const QString word = m_s.mid(start, m_pos - start);
        if (word.isEmpty())
            fail(QStringLiteral("无法识别的值"));
        const QString lower = word.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("false"))
            return {lower, true};
        if (lower == QLatin1String("null"))
            return {QString()};
        bool ok = false;
        word.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("无法识别的值“%1”").arg(word));
        return {word};
    }

    QString readString()
    {
        skipBlanks();
        if (m_pos >= m_s.size() || m_s[m_pos] != u'"')
            fail(QStringLiteral("此处应为带引号的名称"));
        ++m_pos;
        QString out;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_s.size())
                break;
            const QChar e = m_s[m_pos++];
            switch (e.unicode()) {
            case u'n': out += u'\n'; break;
            case u't': out += u'\t'; break;
            case u'r': out += u'\r'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'u': {
                bool ok = false;
                const uint code = m_s.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok || m_pos + 4 > m_s.size())
                    fail(QStringLiteral("无效的\\u转义"));
                m_pos += 4;
                out += QChar(char16_t(code));
                break;
            }
            default: out += e; break; // \" \\ \/ and anything else stand for themselves
            }
        }
        fail(QStringLiteral("文本没有结束"));
    }

    const QString& m_s;
    qsizetype m_pos = 0;
};

} // namespace

std::vector<FieldDefinitionEntry> parseFieldDefinition(const QString& text)
{
    return DefinitionReader(text).read();
}

void fillFieldMapGrid(FieldMapTable& agrdMap, const QString& definition)
{
    // Parse first, so a faulty text leaves the grid as it was.
    const auto fields = parseFieldDefinition(definition);
    agrdMap.clear();
    for (const auto& f : fields)
        agrdMap.appendRow({f.sysfield, f.ExcelField, f.DBField, f.required, f.DataType, f.DataLength});
}

void InitDeptFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(DeptFieldDefinition)); }
void InitEmpFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(EmpFieldDefinition)); }
void InitUnitsFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(UnitsFieldDefinition)); }
void InitProductFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(ProductFieldDefinition)); }
void InitProjectFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(ProjectFieldDefinition)); }
void InitCurrencyFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(CurrencyFieldDefinition)); }
void InitAccountFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountFieldDefinition)); }
void InitAccountsTotalFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountsTotalFieldDefinition)); }
void InitAccountsAssinTotalFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(AccountsAssinTotalFieldDefinition)); }
void InitVoucherFieldMapGrid(FieldMapTable& agrdMap) { fillFieldMapGrid(agrdMap, QString::fromUtf8(VoucherFieldDefinition)); }

void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData)
{
    if (agrdData.columnCount() == 0)
        return;
    agrdMap.choices = agrdData.columns();
    for (int i = 0; i < agrdMap.rowCount(); ++i) {
        const QString sysName = agrdMap.cell(i, 0);
        const bool offered = agrdMap.choices.contains(sysName, Qt::CaseInsensitive);
        agrdMap.setCell(i, 1, offered ? sysName : QString());
    }
}

const std::vector<ImportKindInfo>& importKinds()
{
    static const std::vector<ImportKindInfo> kinds = {
        {ImportKind::Dept, QStringLiteral("dept"), QStringLiteral("部门基本信息导入"),
         QStringLiteral("grdDeptFieldColMap"), DeptFieldDefinition, &InitDeptFieldMapGrid, false},
        {ImportKind::Emp, QStringLiteral("emp"), QStringLiteral("职员基本信息导入"),
         QStringLiteral("grdEmpFieldColMap"), EmpFieldDefinition, &InitEmpFieldMapGrid, true},
        {ImportKind::Units, QStringLiteral("units"), QStringLiteral("往来单位基本信息导入"),
         QStringLiteral("grdUnitsFieldColMap"), UnitsFieldDefinition, &InitUnitsFieldMapGrid, true},
        {ImportKind::Product, QStringLiteral("product"), QStringLiteral("存货基本信息导入"),
         QStringLiteral("grdProductFieldColMap"), ProductFieldDefinition, &InitProductFieldMapGrid, true},
        {ImportKind::Project, QStringLiteral("project"), QStringLiteral("项目基本信息导入"),
         QStringLiteral("grdProjectFieldColMap"), ProjectFieldDefinition, &InitProjectFieldMapGrid, false},
        {ImportKind::Currency, QStringLiteral("currency"), QStringLiteral("多币种导入"),
         QStringLiteral("cxGridCurrencyMap"), CurrencyFieldDefinition, &InitCurrencyFieldMapGrid, false},
        {ImportKind::Account, QStringLiteral("account"), QStringLiteral("会计科目导入"),
         QStringLiteral("grdFieldColMap"), AccountFieldDefinition, &InitAccountFieldMapGrid, false},
        {ImportKind::AccountsTotal, QStringLiteral("accounttotal"), QStringLiteral("科目期初导入"),
         QStringLiteral("grdQCFieldColMap"), AccountsTotalFieldDefinition, &InitAccountsTotalFieldMapGrid, false},
        {ImportKind::AccountsAssinTotal, QStringLiteral("assintotal"), QStringLiteral("科目期初辅助核算导入"),
         QStringLiteral("grdQCAssinFieldColMap"), AccountsAssinTotalFieldDefinition,
         &InitAccountsAssinTotalFieldMapGrid, false},
        {ImportKind::Voucher, QStringLiteral("voucher"), QStringLiteral("会计凭证导入"),
         QStringLiteral("grdVoucherFieldColMap"), VoucherFieldDefinition, &InitVoucherFieldMapGrid, false},
    };
    return kinds;
}

const ImportKindInfo* importKindByKey(const QString& key)
{
    for (const auto& k : importKinds())
        if (k.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const ImportKindInfo* importKindOfStep(int step)
{
    if (step < 1 || step > int(importKinds().size()))
        return nullptr;
    return &importKinds()[size_t(step - 1)];
}

const ImportKindInfo& importKindInfo(ImportKind kind) { return importKinds()[size_t(int(kind) - 1)]; }

QStringList importKindKeys()
{
    QStringList keys;
    for (const auto& k : importKinds())
        keys << k.key;
    return keys;
}

} // namespace engine
