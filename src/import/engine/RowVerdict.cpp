#include "import/engine/RowVerdict.h"

#include <algorithm>

namespace engine {

bool cellHasData(QStringView cell)
{
    for (const QChar ch : cell)
        if (ch.unicode() > 0x20)
            return true;
    return false;
}

bool rowHasData(const sheet::DataTable& data, int row)
{
    // Only the cells the row keeps: a blank row of a sheet a thousand columns wide costs
    // nothing to pass.
    const int stored = std::min(data.columnCount(), data.storedCells(row));
    for (int c = 1; c < stored; ++c)
        if (cellHasData(data.cellView(row, c)))
            return true;
    return false;
}

RowVerdict rowVerdict(QStringView result, bool hasData)
{
    if (isSuccess(result))
        return RowVerdict::Succeeded;
    if (!result.isEmpty())
        return RowVerdict::Failed;
    return hasData ? RowVerdict::NotImported : RowVerdict::Blank;
}

RowVerdict rowVerdict(const sheet::DataTable& data, int row)
{
    const QStringView result = data.cellView(row, 0);
    // Data is looked at only when the result leaves the verdict open.
    return result.isEmpty() ? rowVerdict(result, rowHasData(data, row)) : rowVerdict(result, false);
}

bool anyVerdictTold(const sheet::DataTable& data)
{
    for (int r = 0; r < data.rowCount(); ++r) {
        const QStringView result = data.cellView(r, 0);
        if (!result.isEmpty() && result != kNotImported)
            return true;
    }
    return false;
}

} // namespace engine
