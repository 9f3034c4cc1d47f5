/*
 * Writes tables out as xls or xlsx workbooks row by row, leaving the target alone until the end. A
 * WorkbookWriter holds a Target, which pairs a temporary file beside the real one with the writer
 * of the chosen format; rows are checked against the limits and then passed to that writer.
 * finish() completes the book and renames the temporary file over the target, so a writer dropped
 * earlier leaves the old file as it was. writeTable drives this for a whole table, while
 * writeHeaderWorkbook uses the temporary file directly.
 */
#include "sheet/WorkbookWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/VexaError.h"
#include "sheet/WriterMessages.h"
#include "sheet/XlsWriter.h"
#include "sheet/XlsxWriter.h"

namespace sheet {

namespace {

// A temporary file in the target's folder (so the last step is a rename on one disk, never
// a copy), removed unless committed. It is a plain file rather than a QTemporaryFile: on
// Windows a QTemporaryFile keeps its handle after close(), and an open file can neither be
// opened again by the xlsx library nor renamed.
class TemporaryBeside {
public:
    // The path is made absolute at once, so a later change of the working directory cannot move
    // the target.
    explicit TemporaryBeside(const QString& target) : m_target(QFileInfo(target).absoluteFilePath())
    {
        const QDir dir = QFileInfo(m_target).absoluteDir();
        const QString name = QFileInfo(m_target).fileName();
        for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
            // A number below 1000000 in base 36 takes at most four characters, so the temporary
            // name stays short.
            const QString suffix = QString::number(QRandomGenerator::global()->generate() % 1000000, 36);
            m_file.setFileName(dir.filePath(QStringLiteral(".%1.%2.tmp").arg(name, suffix)));
            // NewOnly: never a file someone else made; owner-only until committed.
            if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                break;
            // An open error in a folder that exists may only mean that the name is taken, so
            // another suffix is tried; with any other error, or no folder, more attempts would not
            // help.
            if (m_file.error() != QFileDevice::OpenError || !dir.exists())
                break;
        }
        if (!m_file.isOpen())
            throw core::VexaError(writemessages::cannotCreate(target));
    }
    ~TemporaryBeside()
    {
        if (!m_committed) {
            m_file.close();
            m_file.remove();
        }
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;
    QFile& file() { return m_file; }

    void commit()
    {
        m_file.close();
        // Looked up before the rename, since afterwards the target's path leads to the new file.
        const QFileInfo existing(m_target);
        // A replaced file keeps its permissions; a new one gets the usual ones rather than
        // the owner-only ones of a temporary file.
        const QFileDevice::Permissions permissions =
            existing.exists() ? existing.permissions()
                              : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                 | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        m_file.setPermissions(permissions);
        std::error_code error;
        // The rename replaces an existing target. With an error code it reports failure without
        // throwing a filesystem exception, so callers only meet VexaError here.
        std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdU16String()),
                                std::filesystem::path(m_target.toStdU16String()), error);
        if (error)
            throw core::VexaError(writemessages::cannotReplace(m_target));
        // Set only after the rename has worked; until then the destructor still removes the
        // temporary file.
        m_committed = true;
    }

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};

} // namespace

// Any ending other than .xlsx, or none at all, means xls.
WorkbookType workbookTypeOf(const QString& path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? WorkbookType::Xlsx : WorkbookType::Xls;
}

int maxRows(WorkbookType type) { return type == WorkbookType::Xls ? XlsWriter::MaxRows : XlsxWriter::MaxRows; }

int maxColumns(WorkbookType type) { return type == WorkbookType::Xls ? XlsWriter::MaxColumns : XlsxWriter::MaxColumns; }

class WorkbookWriter::Target {
public:
    Target(const QString& path, WorkbookType type, const QString& sheetName) : file(path)
    {
        if (type == WorkbookType::Xls) {
            xls = std::make_unique<XlsWriter>(path, sheetName);
        } else {
            // The library opens the file by its name when the book is closed.
            file.file().close();
            xlsx = std::make_unique<XlsxWriter>(file.file().fileName(), path, sheetName);
        }
    }
    // Declared before the writers and so destroyed after them: a writer is gone before its file is
    // removed. If creating a writer throws, this member already exists and its destructor cleans
    // up.
    TemporaryBeside file;
    std::unique_ptr<XlsWriter> xls;
    std::unique_ptr<XlsxWriter> xlsx;
};

WorkbookWriter::WorkbookWriter(const QString& path, WorkbookType type, const QString& sheetName)
    : m_path(path), m_type(type)
{
    try {
        m_target = std::make_unique<Target>(path, type, sheetName);
    } catch (const std::bad_alloc&) {
        throw core::VexaError(writemessages::outOfMemory(path));
    }
}

WorkbookWriter::WorkbookWriter(const QString& path) : WorkbookWriter(path, workbookTypeOf(path)) {}

WorkbookWriter::~WorkbookWriter() = default;

// Never returns, so callers need no return after it. With the target gone, later calls to
// writeRow, addSheet or finish are refused by their first check.
void WorkbookWriter::fail(const QString& message)
{
    m_target.reset(); // removes the temporary file; the target stays as it was
    throw core::VexaError(message);
}

void WorkbookWriter::writeRow(const QStringView* cells, int count)
{
    if (!m_target)
        throw core::VexaError(writemessages::writeFailed(m_path));
    const bool xls = m_type == WorkbookType::Xls;
    // m_rows counts the rows of the current sheet. The total is not known while rows still arrive,
    // so -1 stands where writeTable gives the real count.
    if (m_rows >= maxRows(m_type))
        fail(writemessages::tooManyRows(m_path, -1, maxRows(m_type), xls));
    // Blank cells at the end are cut before the column limit is applied: "a", "", "b", "", ""
    // counts as 3, keeping the blank in the middle. A wholly blank row becomes 0 cells but is
    // still written and counted.
    int used = count;
    while (used > 0 && cells[used - 1].isEmpty())
        --used;
    if (used > maxColumns(m_type))
        fail(writemessages::tooManyColumns(m_path, used, maxColumns(m_type), xls));
    // The whole row is checked before the writer sees its first cell. Row and column are reported
    // counting from 1.
    for (int c = 0; c < used; ++c)
        if (cells[c].size() > kMaxCellText)
            fail(writemessages::textTooLong(m_path, m_rows + 1, c + 1, cells[c].size(), kMaxCellText));
    try {
        if (m_target->xls)
            m_target->xls->writeRow(cells, used);
        else
            m_target->xlsx->writeRow(cells, used);
    } catch (const core::VexaError& e) {
        fail(e.message());
    } catch (const std::bad_alloc&) {
        fail(writemessages::outOfMemory(m_path));
    }
    ++m_rows;
}

void WorkbookWriter::addSheet(const QString& sheetName)
{
    if (!m_target)
        throw core::VexaError(writemessages::writeFailed(m_path));
    // Only the xlsx writer takes further sheets; asking for one in an xls book gives up the whole
    // file.
    if (!m_target->xlsx)
        fail(writemessages::writeFailed(m_path));
    try {
        m_target->xlsx->addSheet(sheetName);
    } catch (const core::VexaError& e) {
        fail(e.message());
    }
    // The row limit holds for each sheet, so counting starts again.
    m_rows = 0;
}

void WorkbookWriter::writeRow(const QStringList& cells)
{
    std::vector<QStringView> views(cells.begin(), cells.end());
    writeRow(views.data(), int(views.size()));
}

void WorkbookWriter::finish()
{
    if (!m_target)
        throw core::VexaError(writemessages::writeFailed(m_path));
    try {
        // The xls writer puts its book into the temporary file that is still open, and the flush
        // brings out a write error before the rename. The xlsx writer works by file name and needs
        // neither.
        if (m_target->xls) {
            m_target->xls->finish(m_target->file.file());
            if (!m_target->file.file().flush())
                throw core::VexaError(writemessages::writeFailed(m_path));
        } else {
            m_target->xlsx->finish();
        }
        // Inside the try, so a failed rename also ends in fail() and the temporary file is
        // removed.
        m_target->file.commit();
    } catch (const core::VexaError& e) {
        fail(e.message());
    } catch (const std::bad_alloc&) {
        fail(writemessages::outOfMemory(m_path));
    }
    m_target.reset();
}

void writeTable(const DataTable& table, const QString& path, WorkbookType type, const QString& sheetName)
{
    // An empty function means nobody can stop the writing, so the result is true whenever it
    // returns and can be dropped.
    writeTable(table, path, type, std::function<bool()>(), sheetName);
}

bool writeTable(const DataTable& table, const QString& path, WorkbookType type,
                const std::function<bool()>& stopRequested, const QString& sheetName)
{
    // Rows written between two questions: often enough to stop within a moment, seldom enough
    // to cost nothing.
    constexpr int kRowsBetweenStops = 4096;
    // The header takes a row of its own: 100 table rows need 101 sheet rows. Checked before the
    // writer exists, so a table that is too long creates no temporary file.
    const int rows = table.rowCount() + 1;
    if (rows > maxRows(type))
        throw core::VexaError(writemessages::tooManyRows(path, rows, maxRows(type), type == WorkbookType::Xls));
    WorkbookWriter writer(path, type, sheetName);
    // Table column 0, the result column, is not written; table column c + 1 goes to sheet column
    // c.
    const int columns = table.columnCount() - 1;
    std::vector<QStringView> views(size_t(std::max(columns, 0)));
    const QStringList& names = table.columns();
    for (int c = 0; c < columns; ++c)
        views[size_t(c)] = names[c + 1];
    writer.writeRow(views.data(), columns);
    for (int r = 0; r < table.rowCount(); ++r) {
        // The writer left without finish() removes what it wrote.
        if (stopRequested && r % kRowsBetweenStops == 0 && stopRequested())
            return false;
        for (int c = 0; c < columns; ++c)
            views[size_t(c)] = table.cellView(r, c + 1);
        writer.writeRow(views.data(), columns);
    }
    // The last chance to stop, also for rows added since the last question: 10000 rows ask at 0,
    // 4096 and 8192, then here. After this the target is replaced.
    if (stopRequested && stopRequested())
        return false;
    writer.finish();
    return true;
}

void writeTable(const DataTable& table, const QString& path) { writeTable(table, path, workbookTypeOf(path)); }

// Always writes xlsx, whatever the path's ending, so the xlsx limits apply. Both checks come
// before the temporary file is made, and an exception after that removes it through its
// destructor.
void writeHeaderWorkbook(const QString& path, const std::vector<HeaderCell>& header, const QString& sheetName)
{
    if (int(header.size()) > XlsxWriter::MaxColumns)
        throw core::VexaError(
            writemessages::tooManyColumns(path, qint64(header.size()), XlsxWriter::MaxColumns, false));
    for (size_t c = 0; c < header.size(); ++c)
        if (header[c].text.size() > kMaxCellText)
            throw core::VexaError(
                writemessages::textTooLong(path, 1, qint64(c) + 1, header[c].text.size(), kMaxCellText));
    TemporaryBeside file(path);
    file.file().close();
    XlsxWriter::writeHeaderOnly(file.file().fileName(), path, header, sheetName);
    file.commit();
}

} // namespace sheet
