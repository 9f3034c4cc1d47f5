/*
 * Writes rows of text into an .xlsx workbook through libxlsxwriter and turns the library's
 * failures into core::VexaError. The constructor opens the book with its first sheet, writeRow
 * fills the current sheet from the top down, addSheet moves on to another, and finish closes the
 * book, which is when the file is made. Cell texts pass through utf8, whose result lives in one
 * shared buffer until the next call. The static writeHeaderOnly uses none of this state: it builds
 * a book of its own and closes or frees it before it returns or throws.
 */
#include "sheet/XlsxWriter.h"

#include <QFile>
#include <xlsxwriter.h>

#include "core/VexaError.h"
#include "sheet/WriterMessages.h"
#include "sheet/XlsWriter.h"

namespace sheet {

namespace {

// The library's temporary file and the target file fail for different reasons, so each has a
// message of its own; other codes share the general one.
QString messageOf(int error, const QString& path)
{
    switch (error) {
    case LXW_ERROR_CREATING_TMPFILE: return writemessages::spoolFailed(path);
    case LXW_ERROR_CREATING_XLSX_FILE: return writemessages::cannotCreate(path);
    default: return writemessages::writeFailed(path);
    }
}

bool isHex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A text that itself reads like the package's escape of a character XML cannot hold
// (_x000D_) has its underscore escaped (_x005F_), or a reader would turn it into that
// character; the library escapes only the characters themselves.
bool needsEscape(QStringView s)
{
    // The search goes on one character after a failed candidate, as candidates may overlap: in
    // _x_x000D_ the one at 0 fails and the one at 2 counts. Once fewer than seven characters
    // remain, no later place can hold an escape either.
    for (qsizetype i = s.indexOf(u"_x"); i >= 0 && i + 6 < s.size(); i = s.indexOf(u"_x", i + 1))
        if (isHex(s[i + 2]) && isHex(s[i + 3]) && isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == u'_')
            return true;
    return false;
}

// Turns _x000D_ into _x005F_x000D_, which a reader decodes to the underscore followed by the plain
// x000D_. Each position is tested by itself because the closing underscore of one look-alike may
// open the next, as in _x000D_x000A_, where both underscores before an x are escaped.
QString escaped(QStringView s)
{
    QString out;
    out.reserve(s.size() + 16);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && isHex(s[i + 2]) && isHex(s[i + 3])
            && isHex(s[i + 4]) && isHex(s[i + 5]) && s[i + 6] == u'_')
            out += QStringLiteral("_x005F");
        out += s[i];
    }
    return out;
}

// Display width of a header in character cells: a CJK character takes two.
double widthOf(const QString& text)
{
    double units = 0;
    for (const QChar c : text)
        units += c.unicode() >= 0x1100 ? 2 : 1;
    // Two cells are added as a margin and ten is the least: four Latin letters give 6 and so 10,
    // ten CJK characters give 22.
    return std::max(10.0, units + 2);
}

} // namespace

QByteArray xlsxFileName(const QString& file)
{
#ifdef Q_OS_WIN
    return file.toUtf8();
#else
    return QFile::encodeName(file);
#endif
}

XlsxWriter::XlsxWriter(const QString& file, const QString& pathForMessages, const QString& sheetName)
    : m_path(pathForMessages)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = xlsxFileName(file);
    m_book = workbook_new_opt(name.constData(), &options);
    if (!m_book)
        throw core::VexaError(writemessages::writeFailed(m_path));
    m_sheet = workbook_add_worksheet(m_book, validSheetName(sheetName).toUtf8().constData());
    // Formats belong to the book and not to a sheet, so this one also serves the sheets that
    // addSheet makes.
    m_text = workbook_add_format(m_book);
    // The destructor does not run when the constructor throws, so the book has to be freed here;
    // its sheets and formats go with it.
    if (!m_sheet || !m_text) {
        lxw_workbook_free(m_book);
        m_book = nullptr;
        throw core::VexaError(writemessages::writeFailed(m_path));
    }
    format_set_num_format_index(m_text, 49); // "@": the text format
}

XlsxWriter::~XlsxWriter()
{
    // An unfinished book is dropped without writing anything.
    if (m_book)
        lxw_workbook_free(m_book);
}

const char* XlsxWriter::utf8(QStringView text)
{
    // The library takes C strings, so a NUL would end the text where it stands; it goes in as
    // the package's escape for it, which readers turn back into the NUL.
    const bool nul = text.contains(QChar(u'\0'));
    if (needsEscape(text) || nul) {
        // The look-alikes in the text come first. In the other order the underscore of a freshly
        // inserted _x0000_ would be escaped too, and a reader would show the code as text instead
        // of the NUL.
        QString e = escaped(text);
        if (nul)
            e.replace(QChar(u'\0'), QStringLiteral("_x0000_"));
        return utf8Plain(e);
    }
    return utf8Plain(text);
}

// The pointer leads into m_buffer, so the next call of utf8 or utf8Plain makes it stale; two
// results cannot be held at once.
const char* XlsxWriter::utf8Plain(QStringView text)
{
    // requiredSpace gives an upper bound, not the exact length, which is why the closing NUL goes
    // where the encoder stopped and not at the end of the buffer.
    m_buffer.resize(m_encoder.requiredSpace(text.size()) + 1);
    char* end = m_encoder.appendToBuffer(m_buffer.data(), text);
    *end = '\0';
    return m_buffer.constData();
}

void XlsxWriter::fail(int error) const { throw core::VexaError(messageOf(error, m_path)); }

void XlsxWriter::writeRow(const QStringView* cells, int count)
{
    // The number is used up even if all cells are empty, so a blank row keeps its place. Rows must
    // go upwards: in constant-memory mode a row that has been left cannot be written again.
    const uint32_t row = m_row++;
    for (int c = 0; c < count; ++c) {
        // An empty cell is not written but still counts as a column: of "a", "", "b" the last
        // lands in column 2, counted from 0.
        if (cells[c].isEmpty())
            continue;
        const lxw_error rc = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(c), utf8(cells[c]), m_text);
        if (rc != LXW_NO_ERROR)
            fail(rc);
    }
}

void XlsxWriter::addSheet(const QString& sheetName)
{
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, validSheetName(sheetName).toUtf8().constData());
    if (!sheet)
        throw core::VexaError(writemessages::writeFailed(m_path));
    // Sheet and row change after the new sheet exists, so a failure above leaves the current ones
    // as they were.
    m_sheet = sheet;
    m_row = 0;
}

// To be called once, after the last row: the sheet and the format are gone with the book, and the
// destructor then finds nothing to free.
void XlsxWriter::finish()
{
    lxw_workbook* book = m_book;
    m_book = nullptr; // closing frees the book, whatever it returns
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        fail(rc);
}

void XlsxWriter::writeHeaderOnly(const QString& file, const QString& pathForMessages,
                                 const std::vector<HeaderCell>& header, const QString& sheetName)
{
    const QByteArray name = xlsxFileName(file);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        throw core::VexaError(writemessages::writeFailed(pathForMessages));
    lxw_worksheet* sheet = workbook_add_worksheet(book, validSheetName(sheetName).toUtf8().constData());
    lxw_format* plain = workbook_add_format(book);
    lxw_format* bold = workbook_add_format(book);
    if (!sheet || !plain || !bold) {
        lxw_workbook_free(book);
        throw core::VexaError(writemessages::writeFailed(pathForMessages));
    }
    // Every column is text, so a code typed as 0101 keeps its zero.
    format_set_num_format_index(plain, 49);
    format_set_num_format_index(bold, 49);
    format_set_bold(bold);
    lxw_error rc = LXW_NO_ERROR;
    QByteArray author = QByteArrayLiteral("Vexa");
    for (size_t c = 0; c < header.size() && rc == LXW_NO_ERROR; ++c) {
        const HeaderCell& cell = header[c];
        const auto col = lxw_col_t(c);
        // The column's own format is the plain one even under a bold header, so cells filled in
        // later are text but not bold.
        rc = worksheet_set_column(sheet, col, col, widthOf(cell.text), plain);
        if (rc == LXW_NO_ERROR && !cell.text.isEmpty())
            rc = worksheet_write_string(sheet, 0, col, escaped(cell.text).toUtf8().constData(),
                                        cell.bold ? bold : plain);
        if (rc == LXW_NO_ERROR && !cell.comment.isEmpty()) {
            lxw_comment_options options{};
            options.author = author.data();
            options.width = 220;
            // The note grows by 18 for each line break up to 400: three breaks give 114, nineteen
            // would give 402 and are cut to 400.
            options.height = uint16_t(std::min(400, 60 + 18 * int(cell.comment.count(u'\n'))));
            QByteArray text = cell.comment.toUtf8();
            rc = worksheet_write_comment_opt(sheet, 0, col, text.constData(), &options);
        }
    }
    if (rc == LXW_NO_ERROR)
        worksheet_freeze_panes(sheet, 1, 0);
    if (rc != LXW_NO_ERROR) {
        // Freeing without closing drops the book unwritten. After workbook_close below there must
        // be no such call, since closing has freed the book even when it fails.
        lxw_workbook_free(book);
        throw core::VexaError(messageOf(rc, pathForMessages));
    }
    rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        throw core::VexaError(messageOf(rc, pathForMessages));
}

} // namespace sheet
