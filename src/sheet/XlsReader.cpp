// .xls: BIFF8 workbooks are read by our own record reader (cells stream into the table and
// dates are converted in constant time); older versions and anything it does not follow go
// through FreeXL, which also words the reasons for files it refuses.

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

#include "core/VexaError.h"
#include "sheet/BiffReader.h"
#include "sheet/CellText.h"
#include "sheet/ReaderMessages.h"
#include "sheet/SheetBuilder.h"
#include "sheet/WorkbookReader.h"

namespace sheet {

namespace {

class XlsHandle {
public:
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void* m_handle = nullptr;
};

QString openError(const QString& path, int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return messages::missing(path);
    case FREEXL_INSUFFICIENT_MEMORY: return messages::tooLarge(path);
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return messages::notWorkbook(path);
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM: return messages::damaged(path, messages::DamageKind::Compound);
    default: return messages::damaged(path, messages::DamageKind::Content);
    }
}

} // namespace

DataTable freexlRead(const QString& path);

DataTable readXls(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    if (std::optional<DataTable> table = readBiff8(path))
        return std::move(*table);
    return readXlsWithFreeXL(path);
}

DataTable readXlsWithFreeXL(const QString& path)
{
    try {
        return freexlRead(path);
    } catch (const LimitExceeded& e) {
        throw core::VexaError(messages::limit(path, e.which));
    }
}

DataTable freexlRead(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw core::VexaError(messages::missing(path));
    XlsHandle xls;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &xls.m_handle);
    unsigned int info = 0;
    // A workbook with an open password cannot be read; FreeXL tells so even when it
    // refuses the rest of the file.
    if (xls.m_handle && freexl_get_info(xls.m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw core::VexaError(messages::encrypted(path));
    if (rc != FREEXL_OK)
        throw core::VexaError(openError(path, rc));

    unsigned int sheets = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw core::VexaError(messages::noSheets(path));
    if (freexl_select_active_worksheet(xls.m_handle, 0) != FREEXL_OK)
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.m_handle, &rows, &columns) != FREEXL_OK)
        throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));

    SheetBuilder builder;
    builder.expectRows(long(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.m_handle, r, c, &v) != FREEXL_OK)
                throw core::VexaError(messages::damaged(path, messages::DamageKind::Content));
            switch (v.type) {
            case FREEXL_CELL_INT:
                builder.setCellAscii(long(r), long(c), std::to_string(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                builder.setCellAscii(long(r), long(c), celltext::number(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_TIME:
                builder.setCellUtf8(long(r), long(c), v.value.text_value ? v.value.text_value : "");
                break;
            case FREEXL_CELL_DATETIME: {
                // A date-and-time format on a whole day shows the date alone.
                std::string_view text = v.value.text_value ? v.value.text_value : "";
                if (text.size() == 19 && text.substr(10) == " 00:00:00")
                    text = text.substr(0, 10);
                builder.setCellUtf8(long(r), long(c), text);
                break;
            }
            default: break;
            }
        }
    }
    return builder.finish();
}

} // namespace sheet
