// .xls: Excel 97 and later and Excel 5/95 books are both read by our own record reader, so
// no byte of a damaged or hostile file reaches code that does not check it.

#include <QFileInfo>

#include "core/VexaError.h"
#include "sheet/BiffReader.h"
#include "sheet/ReaderMessages.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

DataTable readXls(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    return readBiff(path);
}

} // namespace sheet
