// What the client makes of a row after a run, and that the summary, the failed-rows count and
// the marking of rows nothing took all agree on it.
#include <gtest/gtest.h>

#include "export/FailedRows.h"
#include "import/engine/RowVerdict.h"
#include "import/engine/StagedImport.h"

namespace {

using engine::RowVerdict;

TEST(RowVerdict, EachRowIsDecidedOnceForEveryReader)
{
    struct Case {
        const char* name;
        QString result;
        QStringList cells;
        RowVerdict verdict;
    };
    const QString ideographicSpace(QChar(0x3000));
    const std::vector<Case> cases = {
        {"applied", QStringLiteral("成功"), {"01", "甲"}, RowVerdict::Succeeded},
        {"updated by code", QStringLiteral("成功（更新）"), {"01", "甲"}, RowVerdict::Succeeded},
        {"a success with a trailing space is a reason", QStringLiteral("成功 "), {"01", "甲"}, RowVerdict::Failed},
        {"a reason", QStringLiteral("编码[01]已存在"), {"01", "甲"}, RowVerdict::Failed},
        {"a reason on a row without data", QStringLiteral("未导入"), {}, RowVerdict::Failed},
        {"data that nothing took", QString(), {"", "乙"}, RowVerdict::NotImported},
        {"only blanks and controls", QString(), {" ", "\t", "\r\n"}, RowVerdict::Blank},
        {"no cells at all", QString(), {}, RowVerdict::Blank},
        // The import sends a cell holding an ideographic space (trimming keeps it), so the row
        // is data that nothing took, not a blank line to pass over.
        {"an ideographic space is data", QString(), {ideographicSpace, ""}, RowVerdict::NotImported},
        {"a no-break space is data", QString(), {"", QString(QChar(0x00A0))}, RowVerdict::NotImported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet::DataTable data({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("备注")});
        data.appendRow(c.cells);
        data.setResult(0, c.result);
        EXPECT_EQ(engine::rowVerdict(data, 0), c.verdict);

        const bool failed = c.verdict == RowVerdict::Failed || c.verdict == RowVerdict::NotImported;
        const engine::ImportCounts counts = engine::importCounts(data);
        EXPECT_EQ(counts.ok, c.verdict == RowVerdict::Succeeded ? 1 : 0);
        EXPECT_EQ(counts.failed, failed ? 1 : 0);
        EXPECT_EQ(exporting::isFailedRow(data, 0), failed);

        // Marking gives a reason to exactly the rows that nothing took, and changes no count.
        engine::markNotImported(data);
        EXPECT_EQ(data.result(0).isEmpty(), c.result.isEmpty() && c.verdict == RowVerdict::Blank);
        EXPECT_EQ(engine::importCounts(data).failed, counts.failed);
        EXPECT_EQ(exporting::isFailedRow(data, 0), failed);
    }
}

} // namespace
