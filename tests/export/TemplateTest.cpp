// Blank templates: for every kind's field definition the file reads back as a sheet of that
// kind's system column names with no rows and maps with no manual choice; required columns
// are bold with a note saying so; a column of fixed words names them in its note, and
// every word named is one the import takes.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "PackageParts.h"
#include "core/VexaError.h"
#include "embedded/rules/AccountsRules.h"
#include "embedded/rules/CurrencyRules.h"
#include "embedded/rules/UnitsRules.h"
#include "export/Template.h"
#include "import/basic/ImportProject.h"
#include "import/engine/FieldDefinitions.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/WorkbookReader.h"

namespace {

// One test parameter: the definition a template is written from, paired with the function that
// fills the import's field map for the same kind. Both must belong to the same kind, or the
// mapping check compares unrelated fields.
struct Kind {
    const char* name;
    const char* definition;
    void (*init)(engine::FieldMapTable&);
};

// The list is a local static, built on the first call, so it is ready whenever test registration
// asks for it. A kind added here gets the whole header test without further code.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"Dept", basic::DeptFieldDefinition, basic::InitDeptFieldMapGrid},
        {"Emp", basic::EmpFieldDefinition, basic::InitEmpFieldMapGrid},
        {"Units", basic::UnitsFieldDefinition, basic::InitUnitsFieldMapGrid},
        {"Product", basic::ProductFieldDefinition, basic::InitProductFieldMapGrid},
        {"Project", basic::ProjectFieldDefinition, basic::InitProjectFieldMapGrid},
        {"Currency", basic::CurrencyFieldDefinition, basic::InitCurrencyFieldMapGrid},
        {"Account", accounting::AccountFieldDefinition, accounting::InitAccountFieldMapGrid},
        {"AccountsTotal", accounting::AccountsTotalFieldDefinition, accounting::InitAccountsTotalFieldMapGrid},
        {"AccountsAssinTotal", accounting::AccountsAssinTotalFieldDefinition,
         accounting::InitAccountsAssinTotalFieldMapGrid},
        {"Voucher", accounting::VoucherFieldDefinition, accounting::InitVoucherFieldMapGrid},
    };
    return all;
}

// Turns a zero-based column number into sheet letters. Letters have no zero digit, so 1 is taken
// off before each remainder and division: 0 gives A and 25 gives Z, while 26 becomes 27, yields A,
// leaves 1, yields A again and gives AA.
QString columnLetters(int c)
{
    QString s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The XML text of a note as the package holds it (only the characters a note here uses).
QByteArray xmlText(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

class Templates : public ::testing::TestWithParam<Kind> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(Templates, TheHeaderOfTheKindAndNothingElse)
{
    const Kind& kind = GetParam();
    const QString definition = QString::fromUtf8(kind.definition);
    // The name is passed without an extension; writeTemplate adds .xlsx and returns the path
    // really written, which is the one to read from here on.
    const QString file = exporting::writeTemplate(definition, QDir(m_dir.path()).filePath(QStringLiteral("模板")));
    EXPECT_TRUE(file.endsWith(QStringLiteral("模板.xlsx")));
    // Comparing the whole listing, hidden files included, also shows that no temporary file stays
    // behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("模板.xlsx")});

    // Read back: the system names in map order, no rows.
    const sheet::DataTable sheet = sheet::readFirstSheet(file);
    // The reader puts the result column in front of the sheet's own columns, so the expected names
    // must begin with it.
    QStringList names{sheet::DataTable::ResultColumn};
    for (const auto& f : engine::parseFieldDefinition(definition))
        names << f.sysfield;
    EXPECT_EQ(sheet.columns(), names);
    EXPECT_EQ(sheet.rowCount(), 0);

    // Maps with no manual choice: every field finds its column, nothing required is missing.
    engine::FieldMapTable map;
    // The order matters: init supplies the fields, loadMapGridData matches them to the sheet's
    // columns, and only then can buildFieldMap judge the result.
    kind.init(map);
    engine::loadMapGridData(map, sheet);
    // Column 0 of the map holds the field's own name and column 1 the sheet column found for it.
    // They are equal here because the template's headers are the system names themselves.
    for (int r = 0; r < map.rowCount(); ++r)
        EXPECT_EQ(map.cell(r, 1), map.cell(r, 0)) << "map row " << r;
    EXPECT_NO_THROW(engine::buildFieldMap(map, sheet));

    // Bold exactly where required, notes exactly where there is something to say.
    const auto parts = packageparts::read(file);
    // Checked before use because at() throws for a part that is not there.
    ASSERT_TRUE(parts.count(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString sheetXml = QString::fromUtf8(parts.at(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString styles = QString::fromUtf8(parts.at(QStringLiteral("xl/styles.xml")));
    std::vector<bool> boldFont;
    const QString fonts = styles.section(QStringLiteral("<fonts"), 1).section(QStringLiteral("</fonts>"), 0, 0);
    // The piece before the first <font> holds only the attributes of the list, so mid(1) drops it.
    // The position in boldFont is then the font's id.
    for (const QString& f : fonts.split(QStringLiteral("<font>")).mid(1))
        boldFont.push_back(f.contains(QStringLiteral("<b/>")));
    // Maps a cell style number to its font id by position. Only the cellXfs section is cut out,
    // because styles.xml has xf entries in other lists too, and counting those would shift the
    // positions.
    std::vector<int> xfFont;
    const QString xfs = styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    const QRegularExpression fontId(QStringLiteral("<xf [^>]*fontId=\"(\\d+)\""));
    for (auto m = fontId.globalMatch(xfs); m.hasNext();)
        xfFont.push_back(m.next().captured(1).toInt());
    // A package without notes has no comments part, so its absence is a valid case and becomes an
    // empty text.
    const QString comments = parts.count(QStringLiteral("xl/comments1.xml"))
                                 ? QString::fromUtf8(parts.at(QStringLiteral("xl/comments1.xml")))
                                 : QString();

    const std::vector<exporting::TemplateColumn> columns = exporting::templateColumns(definition);
    // names also counts the result column, hence the 1 taken off.
    ASSERT_EQ(int(columns.size()), names.size() - 1);
    bool anyNote = false;
    for (int c = 0; c < int(columns.size()); ++c) {
        // The header is row 1 of the sheet, so column 0 is A1 and column 3 is D1.
        const QString ref = columnLetters(c) + QStringLiteral("1");
        const QRegularExpression cell(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(ref));
        const auto m = cell.match(sheetXml);
        ASSERT_TRUE(m.hasMatch()) << ref.toStdString();
        // Bold is found in two steps: the cell's s number picks an entry of xfFont, and that font
        // id picks an entry of boldFont. With s="2" and xfFont[2] equal to 1, boldFont[1] decides.
        // Both indexes are checked first because operator[] on a vector does no range check.
        const int xf = m.captured(1).toInt();
        ASSERT_LT(size_t(xf), xfFont.size());
        ASSERT_LT(size_t(xfFont[size_t(xf)]), boldFont.size());
        EXPECT_EQ(boldFont[size_t(xfFont[size_t(xf)])], columns[size_t(c)].required) << ref.toStdString();

        // Takes the text from this cell's note up to its closing tag. The quote after the
        // reference keeps A1 from matching A10, and a cell without a note gives an empty text.
        const QString note = comments.section(QStringLiteral("<comment ref=\"%1\"").arg(ref), 1, 1)
                                 .section(QStringLiteral("</comment>"), 0, 0);
        const QString want = columns[size_t(c)].comment();
        EXPECT_EQ(want.contains(QStringLiteral("必填")), columns[size_t(c)].required);
        if (want.isEmpty()) {
            EXPECT_TRUE(note.isEmpty()) << ref.toStdString();
        } else {
            anyNote = true;
            // Each line is looked up separately, so the test does not depend on how the package
            // stores the break between them. 必填 and 可填：借、贷 are two searches.
            for (const QString& line : want.split(u'\n'))
                EXPECT_TRUE(note.toUtf8().contains(xmlText(line))) << ref.toStdString() << " " << note.toStdString();
        }
    }
    // The comments part must exist exactly when some column has a note.
    EXPECT_EQ(anyNote, !comments.isEmpty());
}

// The kind's name becomes the suffix of the test name, so it must be unique in the list and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryKind, Templates, ::testing::ValuesIn(kinds()), [](const auto& c) {
    return std::string(c.param.name);
});

// Columns are addressed by their position in the definition, so reordering its fields changes what
// these indexes mean.
TEST(TemplateColumns, RequiredAndFixedWordsFromTheDefinition)
{
    const auto columns = exporting::templateColumns(QString::fromUtf8(accounting::AccountFieldDefinition));
    ASSERT_GE(columns.size(), 7u);
    EXPECT_EQ(columns[3].name, QStringLiteral("余额方向"));
    EXPECT_TRUE(columns[3].required);
    // A column that is both required and limited to fixed words has two lines, 必填 first. One
    // condition alone gives one line, and neither gives an empty note, as units[2] shows.
    EXPECT_EQ(columns[3].comment(), QStringLiteral("必填\n可填：借、贷"));
    EXPECT_EQ(columns[5].name, QStringLiteral("现金类型"));
    EXPECT_EQ(columns[5].comment(), QStringLiteral("可填：现金、银行"));
    EXPECT_EQ(columns[6].comment(), QStringLiteral("可填：是、否"));
    EXPECT_EQ(columns[0].comment(), QStringLiteral("必填"));

    const auto units = exporting::templateColumns(QString::fromUtf8(basic::UnitsFieldDefinition));
    EXPECT_EQ(units[4].comment(), QStringLiteral("必填\n可填：客户、供应商、客户及供应商"));
    EXPECT_EQ(units[2].comment(), QString());

    // A definition that is not one raises the reader's error and writes nothing.
    QTemporaryDir dir;
    // The definition breaks off in the middle of a field, so parsing has to fail before any file
    // is created.
    EXPECT_THROW(exporting::writeTemplate(QStringLiteral("{\"Fields\":[{\"sysfield\":"),
                                          QDir(dir.path()).filePath(QStringLiteral("坏.xlsx"))),
                 core::VexaError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Every word a note offers goes in: the account set's procedure or the import's own rule
// turns it into a value rather than rejecting it.
TEST(TemplateColumns, EveryWordOfferedIsTaken)
{
    // Pairs a field name with a test of whether the import takes a word for it. Most ask whether a
    // value comes back at all; settlementFlag gives a plain text instead, so its exact result is
    // compared: "-1" for 是 and "0" for the other word.
    const std::map<QString, std::function<bool(const QString&)>> takes = {
        {QStringLiteral("accountdirection"),
         [](const QString& w) {
             // Two things can go wrong here: no value at all, or a value that is null. Both count
             // as not taken.
             const auto v = embedded::accountDirectionValue(w);
             return v.has_value() && !v->isNull();
         }},
        {QStringLiteral("cashorbank"), [](const QString& w) { return embedded::cashOrBankValue(w).has_value(); }},
        {QStringLiteral("accountingsuppliers"),
         [](const QString& w) { return embedded::accountingFlagValue(w).has_value(); }},
        {QStringLiteral("unitclass"), [](const QString& w) { return embedded::unitClassCode(w).has_value(); }},
        {QStringLiteral("convertstyle"), [](const QString& w) { return embedded::convertStyleCode(w).has_value(); }},
        {QStringLiteral("baccounts"),
         [](const QString& w) { return basic::settlementFlag(w) == (w == QStringLiteral("是") ? "-1" : "0"); }},
    };
    for (const auto& [field, taken] : takes) {
        const QStringList words = exporting::fixedWordsOf(field);
        // An empty word list would let the loop below pass without checking anything.
        ASSERT_FALSE(words.isEmpty()) << field.toStdString();
        for (const QString& w : words)
            EXPECT_TRUE(taken(w)) << field.toStdString() << " " << w.toStdString();
    }
    // The two-way cash kinds and flags map to different values.
    EXPECT_NE(embedded::cashOrBankValue(QStringLiteral("现金")), embedded::cashOrBankValue(QStringLiteral("银行")));
    EXPECT_NE(embedded::accountingFlagValue(QStringLiteral("是")), embedded::accountingFlagValue(QStringLiteral("否")));
    // The mixed-case name finds its words just as the lower-case names above do.
    EXPECT_EQ(exporting::fixedWordsOf(QStringLiteral("AccountingGoods")),
              (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    // A field with free text has no fixed words, and the answer is an empty list rather than an
    // error.
    EXPECT_TRUE(exporting::fixedWordsOf(QStringLiteral("u_Code")).isEmpty());
}

} // namespace
