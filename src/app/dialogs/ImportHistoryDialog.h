#pragma once
#include <QDialog>

class QTableWidget;

namespace app {

// "导入记录": the history of imports, rehearsals, one-key steps and undos, newest first, as
// a read-only table of the history file's columns.
class ImportHistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportHistoryDialog(QWidget* parent = nullptr);
    // Reads the history file again.
    void reload();
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table = nullptr;
};

} // namespace app
