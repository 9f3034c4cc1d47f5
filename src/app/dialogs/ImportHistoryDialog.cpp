#include "app/dialogs/ImportHistoryDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "import/ImportHistory.h"

namespace app {

ImportHistoryDialog::ImportHistoryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImportHistory"));
    setWindowTitle(QStringLiteral("导入记录"));
    resize(960, 420);
    auto* l = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("grdImportHistory"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    l->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    reload();
}

void ImportHistoryDialog::reload()
{
    const QStringList captions = imports::historyCaptions();
    const QList<imports::HistoryEntry> entries = imports::readHistory();
    m_table->clear();
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setRowCount(int(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QStringList cells = imports::historyCells(entries[entries.size() - 1 - i]);
        for (qsizetype c = 0; c < cells.size(); ++c)
            m_table->setItem(int(i), int(c), new QTableWidgetItem(cells[c]));
    }
    m_table->resizeColumnsToContents();
}

} // namespace app
