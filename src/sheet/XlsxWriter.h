#pragma once
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <vector>

#include "sheet/WorkbookWriter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sheet {

// A file name as libxlsxwriter takes it: the system's encoding of names, except on Windows,
// where the library opens files by their wide-character names made from UTF-8 (the ANSI code
// page could not name every file).
QByteArray xlsxFileName(const QString& file);

// One sheet of text cells as an .xlsx workbook, through libxlsxwriter in its constant-memory
// mode: each row goes to the library's temporary file as soon as the next one starts, its
// texts as inline strings, so memory stays flat however many rows there are. Cells carry
// the text format "@". The caller keeps to the format's limits; errors of the library raise
// core::VexaError naming pathForMessages.
class XlsxWriter {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Writes into file (the library creates it when the workbook is closed).
    XlsxWriter(const QString& file, const QString& pathForMessages, const QString& sheetName = QString());
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    void writeRow(const QStringView* cells, int count);
    // A further sheet; the rows that follow go there.
    void addSheet(const QString& sheetName);
    void finish();

    // A workbook of one header row, in the library's normal mode (notes need it).
    static void writeHeaderOnly(const QString& file, const QString& pathForMessages,
                                const std::vector<HeaderCell>& header, const QString& sheetName = QString());

private:
    const char* utf8(QStringView text);
    const char* utf8Plain(QStringView text);
    [[noreturn]] void fail(int error) const;

    QString m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_text = nullptr;
    uint32_t m_row = 0;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_buffer;
};

} // namespace sheet
