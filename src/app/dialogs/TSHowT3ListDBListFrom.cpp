#include "app/dialogs/TSHowT3ListDBListFrom.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Guard.h"

namespace app {

TSHowT3ListDBListFrom::TSHowT3ListDBListFrom(core::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TSHowT3ListDBListFrom"));
    setWindowTitle(QStringLiteral("子账套列表"));
    resize(760, 320);
    auto* v = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("账套标识"), QStringLiteral("账套名称"), QStringLiteral("年度"), QStringLiteral("数据库名称"),
         QStringLiteral("主账套标识"), QStringLiteral("备注")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    v->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

void TSHowT3ListDBListFrom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSHowT3ListDBListFrom::FormShow()
{
    m_rows.clear();
    m_grid->setRowCount(0);
    guarded(m_prompter, [&] { m_rows = t3::subAccountSets(MaincAcc_id, false); });
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const t3::TT3SubZT& row = m_rows[size_t(r)];
        const QString texts[] = {row.ID, row.ZTName, row.iYear, row.DBName};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(texts[c]));
        // A check box that shows the main year and cannot be changed.
        auto* main = new QTableWidgetItem;
        main->setFlags(Qt::ItemIsEnabled);
        main->setCheckState(row.DBName == MainT3DBName ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, 4, main);
        m_grid->setItem(r, 5, new QTableWidgetItem(row.cUnitName));
    }
    m_grid->resizeColumnsToContents();
}

} // namespace app
