/*
 * Shows the fiscal year, the first period and the period dates of the chosen account set, and
 * hands the edited rows back to the functions that reset or append periods. Loading goes from the
 * stored texts into the fields, the shared state and the settings rows, and last into the grid. A
 * year changed by the user reloads the grid alone. The grid holds plain texts, and both buttons
 * first commit an open editor and then read the rows from it. Errors of the slots end in the
 * prompter, while the loading methods pass them to their caller.
 */
#include "app/pages/InitResetPage.h"
#include "app/ChosenAccountSets.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "app/pages/AccountSettings.h"
#include "core/VexaError.h"

namespace app {

namespace {

// Dates in the grid are texts yyyy-MM-dd; the editor is a date field in the same format, so
// what the user picks is written back in the program's own form, not the desktop's.
class DateColumnDelegate : public QStyledItemDelegate {
public:
    DateColumnDelegate(const QString& name, QObject* parent) : QStyledItemDelegate(parent) { setObjectName(name); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QDateEdit(parent);
        e->setDisplayFormat(connections::kDateFormat);
        e->setCalendarPopup(true);
        return e;
    }
    // A cell whose text is no valid date, an empty one included, opens on today's date, and
    // committing the editor then writes that date. The cast relies on createEditor making a
    // QDateEdit.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QDate d = QDate::fromString(index.data().toString().trimmed(), connections::kDateFormat);
        static_cast<QDateEdit*>(editor)->setDate(d.isValid() ? d : QDate::currentDate());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QDateEdit*>(editor)->date().toString(connections::kDateFormat));
    }
};

// The numbers follow the order of the header labels and of the fields in TPeriodRow, which
// periodRows fills by position.
enum { ColPeriod = 0, ColBegin = 1, ColEnd = 2 };

// A value still in an open editor counts, as it would once the grid posts its pending edits.
void commitOpenEditor(QTableWidget* grid)
{
    // Nothing is done when the focus lies outside the grid's viewport; the grid itself having the
    // focus counts as outside.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !grid->viewport()->isAncestorOf(editor))
        return;
    // The focus may sit on a child inside the editor, but the view knows an editor only by the
    // widget placed directly on its viewport. The ancestor test above guarantees that this climb
    // ends.
    while (editor->parentWidget() != grid->viewport())
        editor = editor->parentWidget();
    // commitData is a protected slot, so it is called by name. Within one thread the call runs at
    // once, and the cell holds the new text before periodRows reads it.
    QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
}

} // namespace

InitResetPage::InitResetPage(core::Prompter& prompter, QWidget* parent) : QWidget(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("InitResetPage"));

    m_lblYear = new QLabel(QStringLiteral("会计年度"), this);
    m_lblYear->setObjectName(QStringLiteral("lblYear"));
    m_sedtYear = new QSpinBox(this);
    m_sedtYear->setObjectName(QStringLiteral("sedtYear"));
    m_sedtYear->setRange(2000, 3000);
    m_sedtYear->setValue(2000);
    m_lblPeriod = new QLabel(QStringLiteral("启用期间"), this);
    m_lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    m_sedtPeriod = new QSpinBox(this);
    m_sedtPeriod->setObjectName(QStringLiteral("sedtPeriod"));
    m_sedtPeriod->setRange(1, 12);
    m_sedtPeriod->setValue(1);

    m_grdPeriods = new QTableWidget(0, 3, this);
    m_grdPeriods->setObjectName(QStringLiteral("grdPeriods"));
    m_grdPeriods->setHorizontalHeaderLabels(
        {QStringLiteral("期间"), QStringLiteral("开始日期"), QStringLiteral("结束日期")});
    // Sorting must stay off: setPeriodRows fills by row number, and a sorted grid could move a row
    // between two setItem calls.
    m_grdPeriods->setSortingEnabled(false);
    m_grdPeriods->verticalHeader()->setVisible(false);
    m_grdPeriods->horizontalHeader()->setStretchLastSection(true);
    m_grdPeriods->setColumnWidth(ColPeriod, 80);
    m_grdPeriods->setColumnWidth(ColBegin, 160);
    // The grid does not take ownership of column delegates; having it as their parent is what
    // deletes them.
    auto* periodColumn = new QStyledItemDelegate(m_grdPeriods);
    periodColumn->setObjectName(QStringLiteral("grdPeriodsColumn1"));
    m_grdPeriods->setItemDelegateForColumn(ColPeriod, periodColumn);
    m_grdPeriods->setItemDelegateForColumn(ColBegin,
                                           new DateColumnDelegate(QStringLiteral("colBeginDate"), m_grdPeriods));
    m_grdPeriods->setItemDelegateForColumn(ColEnd, new DateColumnDelegate(QStringLiteral("ColEndDate"), m_grdPeriods));

    m_button1 = new QPushButton(QStringLiteral("重置期间"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(QStringLiteral("追加期间"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblYear, 0, 0);
    grid->addWidget(m_sedtYear, 0, 1);
    grid->addWidget(m_lblPeriod, 0, 2);
    grid->addWidget(m_sedtPeriod, 0, 3);
    grid->addWidget(m_grdPeriods, 1, 0, 1, 4);
    grid->addWidget(m_button1, 2, 1);
    grid->addWidget(m_button2, 2, 3);
    for (int c : {0, 2})
        grid->setColumnStretch(c, 15);
    for (int c : {1, 3})
        grid->setColumnStretch(c, 35);
    grid->setRowMinimumHeight(0, 25);
    grid->setRowMinimumHeight(2, 30);
    grid->setRowStretch(1, 1);

    // Connected last, so setting the range and the first value above does not read any periods
    // while the page is being built.
    connect(m_sedtYear, &QSpinBox::textChanged, this, &InitResetPage::sedtYearChange);
    connect(m_button1, &QPushButton::clicked, this, &InitResetPage::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &InitResetPage::Button2Click);
}

void InitResetPage::IniYearPeriod(core::TMainState& state, AccountSettings* settings)
{
    // Both reads come before the page is touched, so if one of them raises, the fields, state and
    // settings keep their old content.
    const connections::TVexaYearPeriod p = connections::ReadVexaYearPeriod(app::chosenAccountSets());
    bool yearOk = false;
    const int year = p.YearNO.toInt(&yearOk);
    std::vector<connections::TPeriodRow> periods;
    // A year that is no number or out of range is left with an empty list here; showYearPeriod
    // deals with both cases. Passing the number back as text also normalises it: 02020 is asked
    // for as 2020.
    if (yearOk && year >= m_sedtYear->minimum() && year <= m_sedtYear->maximum())
        periods = connections::InitPeriodList(app::chosenAccountSets(), QString::number(year));
    showYearPeriod(p, periods, state, settings);
}

void InitResetPage::showYearPeriod(const connections::TVexaYearPeriod& p,
                                   const std::vector<connections::TPeriodRow>& periods, core::TMainState& state,
                                   AccountSettings* settings)
{
    bool yearOk = false;
    const int year = p.YearNO.toInt(&yearOk);
    {
        // The list is rebuilt once below; the year field's own change handling would do it twice.
        const QSignalBlocker block(m_sedtYear);
        if (yearOk)
            m_sedtYear->setValue(year);
    }
    // Taken from the field after setValue, so the state agrees with what is shown: a stored 1999
    // is raised to 2000 in both. A text that is no number goes into the state unchanged while the
    // field keeps its previous year.
    state.VexaiYear = yearOk ? m_sedtYear->text() : p.YearNO;
    bool periodOk = false;
    const int period = p.PeriodNO.toInt(&periodOk);
    if (periodOk)
        m_sedtPeriod->setValue(period);
    // Same rule as for the year: a stored 13 becomes 12 in field and state. A text that is no
    // number raises no error here.
    state.VexaPeriodNo = periodOk ? m_sedtPeriod->text() : p.PeriodNO;
    if (settings)
        settings->presetFromAccountSet(p.VexaAccountKind, p.Accouns, p.VexaCodeRule);
    state.VexaAccountKind = p.VexaAccountKind;
    // Raised only now, after the state and the settings rows are filled, so a caller that catches
    // the error still has them. The grid is emptied first, so no rows of another year remain.
    if (!yearOk) {
        m_grdPeriods->setRowCount(0);
        throw core::VexaError(QStringLiteral("当前账套的会计年度[%1]不是有效的整数。").arg(p.YearNO));
    }
    // The periods were read for the year as stored; one outside the field's range shows the
    // field's own year.
    if (m_sedtYear->text() != QString::number(year)) {
        InitPeriodList(m_sedtYear->text());
        return;
    }
    m_grdPeriods->setRowCount(0);
    setPeriodRows(periods);
}

void InitResetPage::InitPeriodList(const QString& aYear)
{
    // Emptied before the read because the read can raise. Old rows left beside a new year would
    // otherwise be sent with that year by the buttons.
    m_grdPeriods->setRowCount(0);
    setPeriodRows(connections::InitPeriodList(app::chosenAccountSets(), aYear));
}

std::vector<connections::TPeriodRow> InitResetPage::periodRows() const
{
    std::vector<connections::TPeriodRow> rows;
    auto text = [this](int r, int c) {
        const QTableWidgetItem* it = m_grdPeriods->item(r, c);
        // A cell without an item gives an empty text, so every grid row yields one entry.
        return it ? it->text() : QString();
    };
    for (int r = 0; r < m_grdPeriods->rowCount(); ++r)
        rows.push_back({text(r, ColPeriod), text(r, ColBegin), text(r, ColEnd)});
    return rows;
}

void InitResetPage::setPeriodRows(const std::vector<connections::TPeriodRow>& rows)
{
    m_grdPeriods->setUpdatesEnabled(false);
    // The rows must exist before setItem places anything in them. The table owns the items and
    // deletes those that are replaced.
    m_grdPeriods->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        m_grdPeriods->setItem(r, ColPeriod, new QTableWidgetItem(rows[size_t(r)].PeriodNO));
        m_grdPeriods->setItem(r, ColBegin, new QTableWidgetItem(rows[size_t(r)].BeginDate));
        m_grdPeriods->setItem(r, ColEnd, new QTableWidgetItem(rows[size_t(r)].EndDate));
    }
    m_grdPeriods->setUpdatesEnabled(true);
}

void InitResetPage::sedtYearChange(const QString& text)
{
    // Runs as a slot, so the error is shown here rather than thrown through Qt's event handling.
    // The grid then stays empty.
    try {
        InitPeriodList(text);
    } catch (const core::VexaError& e) {
        m_prompter.error(e.message(), e.title());
    }
}

void InitResetPage::Button1Click()
{
    try {
        // Must come before periodRows, which sees only committed cell texts. The done message is
        // reached only when the reset did not raise.
        commitOpenEditor(m_grdPeriods);
        connections::ResetPeriods(app::chosenAccountSets(), m_sedtYear->text(), m_sedtPeriod->text(), periodRows());
        m_prompter.info(connections::kResetDone);
    } catch (const core::VexaError& e) {
        m_prompter.error(e.message(), e.title());
    }
}

void InitResetPage::Button2Click()
{
    try {
        commitOpenEditor(m_grdPeriods);
        // Unlike the reset, appending takes no first period, so the value in that field has no
        // effect here.
        connections::AppendPeriods(app::chosenAccountSets(), m_sedtYear->text(), periodRows());
        m_prompter.info(connections::kAppendDone);
    } catch (const core::VexaError& e) {
        m_prompter.error(e.message(), e.title());
    }
}

} // namespace app
