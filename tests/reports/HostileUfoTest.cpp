// Report files made to hurt: nesting that would overflow a recursive reader, an element with
// a huge number of attributes, and reports whose blocks cost quadratic work if each one
// looked through all the others. Each is refused with the bound it breaks and the file's
// name, or read, in a few seconds and a few megabytes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "TestHome.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/ReportSheet.h"
#include "reports/UfoReport.h"
#include "reports/UfoXml.h"

using reports::ReportSheet;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QByteArray report(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report repname=\"r\">\n" + body + "<sheet_info/></report>\n";
}

// The first block with every element; the blocks after it name only what changes.
const QByteArray kFirst =
    "<cell><start_row>1</start_row><start_col>1</start_col><end_row>1</end_row><end_col>2</end_col>"
    "<Height>20</Height><width>80</width><cell_value>x</cell_value><font_name_index>宋体_134</font_name_index>"
    "<font_style>NORMAL</font_style><font_size>10</font_size><horizontal_alignment>left</horizontal_alignment>"
    "<vertical_alignment>middle</vertical_alignment></cell>\n";

QByteArray blocks(int count, const std::function<QByteArray(int)>& one)
{
    QByteArray out = kFirst;
    for (int i = 0; i < count; ++i)
        out += one(i);
    return report(out);
}

QByteArray n(long v) { return QByteArray::number(qlonglong(v)); }

struct Load {
    TestHome home;
    ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;

    bool run(const QByteArray& bytes, const QString& name)
    {
        home.write(name, bytes);
        prompter.clear();
        return reports::T3UFOXMLOpen(home.file(name), sheet, state, prompter, [](const QString&) {
            return QStringLiteral("D");
        });
    }
    QString reason() const { return prompter.lastText().section(QLatin1Char('\n'), 1); }
};

} // namespace

TEST(HostileUfo, BeyondTheBoundsIsRefusedWithTheBoundAndTheFile)
{
    QByteArray deep = "<?xml version=\"1.0\"?><report repname=\"r\"><cell><cell_value>";
    for (int i = 0; i < 60000; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < 60000; ++i)
        deep += "</a>";
    deep += "</cell_value></cell><end/></report>";

    auto withAttributes = [](int count) {
        QByteArray x = "<?xml version=\"1.0\"?><report repname=\"r\"><cell";
        for (int i = 0; i < count; ++i)
            x += " a" + n(i) + "=\"\"";
        return x + "/><end/></report>";
    };

    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"deep.xml", deep, QStringLiteral("报表文件“deep.xml”超出读取上限：XML元素嵌套超过64层，不是T3 UFO报表文件")},
        {"attributes.xml", withAttributes(2000),
         QStringLiteral("报表文件“attributes.xml”超出读取上限：XML元素的属性超过256个，不是T3 UFO报表文件")},
        // 200,000 attributes make one tag of almost 2 MB.
        {"tag.xml", withAttributes(200000),
         QStringLiteral("报表文件“tag.xml”超出读取上限：XML标记超过1 MB，不是T3 UFO报表文件")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load load;
        EXPECT_FALSE(load.run(c.bytes, QString::fromLatin1(c.name)));
        EXPECT_EQ(load.reason(), c.reason);
        EXPECT_EQ(load.sheet, ReportSheet()); // nothing of it was taken
    }
}

// Reports with thousands of blocks, each merging cells or naming a font of its own, laid out
// so that each block looking through all the others would take minutes.
TEST(HostileUfo, ManyBlocksAreReadWithoutLookingThroughAllTheOthers)
{
    const int most = reports::kMaxUfoBlocks - 2; // the first block and the closing element count too
    const struct {
        const char* name;
        QByteArray bytes;
        size_t merges;
    } cases[] = {
        // Two-cell blocks on their own rows.
        {"merges.xml",
         blocks(most,
                [](int i) {
                    return "<c><start_row>" + n(i + 2) + "</start_row><end_row>" + n(i + 2) + "</end_row></c>";
                }),
         size_t(most) + 1},
        // One block a million rows tall beside short ones.
        {"tall.xml",
         blocks(most,
                [](int i) {
                    return i == 0 ? QByteArray("<c><start_col>1</start_col><end_col>1</end_col><start_row>2</start_row>"
                                               "<end_row>1000000</end_row></c>")
                                  : "<c><start_col>2</start_col><end_col>3</end_col><start_row>" + n(i + 1)
                                        + "</start_row><end_row>" + n(i + 1) + "</end_row></c>";
                }),
         size_t(most) + 1},
        // 16,000 blocks side by side in one band of rows, then more over them.
        {"band.xml",
         blocks(most,
                [](int i) {
                    const int col = i % 16000 + 1;
                    return "<c><start_row>3</start_row><end_row>4</end_row><start_col>" + n(col)
                           + "</start_col><end_col>" + n(col) + "</end_col></c>";
                }),
         16001},
        // Each block with a font of its own.
        {"fonts.xml",
         blocks(most,
                [](int i) {
                    return "<c><start_row>" + n(i + 2) + "</start_row><end_row>" + n(i + 2)
                           + "</end_row><font_name_index>F" + n(i) + "_1</font_name_index></c>";
                }),
         size_t(most) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load load;
        ASSERT_TRUE(load.run(c.bytes, QString::fromLatin1(c.name))) << load.prompter.lastText().toStdString();
        EXPECT_EQ(load.prompter.texts(), QStringList{QStringLiteral("完成！")});
        EXPECT_EQ(load.sheet.page(0).merges.size(), c.merges);
    }

    // One block more than a report holds: refused before anything is built.
    Load load;
    EXPECT_FALSE(
        load.run(blocks(40000,
                        [](int i) {
                            return "<c><start_row>" + n(i + 2) + "</start_row><end_row>" + n(i + 2) + "</end_row></c>";
                        }),
                 QStringLiteral("many.xml")));
    EXPECT_EQ(load.prompter.lastText(),
              QStringLiteral("当前单元格个数：0---出错行数：0\n"
                             "报表文件“many.xml”超出读取上限：单元格超过20000个，不是T3 UFO报表文件"));
    EXPECT_EQ(load.sheet, ReportSheet());
}

// One block whose formula names the same account in 50,000 terms: the account's direction
// is asked once for the load, not once per term.
TEST(HostileUfo, AnAccountNamedInManyTermsIsLookedUpOnce)
{
    QByteArray formula;
    for (int i = 0; i < 50000; ++i)
        formula += (i ? "+" : "") + QByteArray("QM(\"1001\",月,,,年,,)");
    TestHome home;
    home.write(QStringLiteral("terms.xml"), report(kFirst + "<c><start_row>2</start_row><end_row>2</end_row><formula>"
                                                   + formula + "</formula></c>"));
    ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    int lookups = 0;
    ASSERT_TRUE(
        reports::T3UFOXMLOpen(home.file(QStringLiteral("terms.xml")), sheet, state, prompter, [&](const QString&) {
            ++lookups;
            return QStringLiteral("D");
        }));
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(sheet.GetFormula(1, 2, 0).startsWith(QStringLiteral("QM(\"\",\"\",\"\",\"\",\"1001\",\"D\"")));
}
