/*
 * Builds the one-key import page and gives its holder small setters to show a run's progress; it
 * starts no import itself. The constructor stacks the widgets in one column, apart from a picture
 * and a note that float over it and are placed by hand. Steps are numbered from 1, and one number
 * selects a step's object name, its label, its red count and its texts from the t3 helpers. The
 * check box is the one control whose click is handled here, and it writes two flags into the
 * shared core::TMainState; the other buttons are reached through accessors.
 */
#include "app/pages/T3OneKeyPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/pages/RedNote.h"
#include "app/pages/T3ImportFields.h"
#include "t3/T3OneKeySteps.h"

namespace app {

namespace {

// Object names in step order: entry step - 1 belongs to a step, so step 1 is ilblDept and step 10
// is ilblVoucher. The constructor reads entries 0 to kSteps - 1, so the table and kSteps must
// change together.
const char* const kStepLabels[] = {"ilblDept",     "ilblEmp",     "ilblUnits",     "ilblProduct",    "ilblProject",
                                   "ilblCurrency", "ilblAccount", "ilblAccountQC", "ilblAssinTotal", "ilblVoucher"};

// The picture of a running import: a stack of database discs with an arrow into it.
QPixmap oneKeyPicture()
{
    QPixmap pm(160, 120);
    // A new pixmap's content is undefined until it is filled; the transparent ground lets the page
    // show around the drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 160), 2));
    p.setBrush(QColor(120, 170, 230));
    // Drawn from the lowest disc (y = 90) up to the highest (y = 50), so that each body covers the
    // back half of the disc top beneath it.
    for (int i = 2; i >= 0; --i) {
        const int y = 50 + i * 20;
        p.drawRect(QRect(70, y, 80, 20));
        p.drawEllipse(QRect(70, y - 8, 80, 16));
    }
    p.setBrush(QColor(70, 160, 70));
    p.setPen(QPen(QColor(40, 110, 40), 2));
    // The tip at x = 65 stops 5 pixels short of the discs, which begin at x = 70.
    const QPolygon arrow(
        {QPoint(5, 50), QPoint(40, 50), QPoint(40, 35), QPoint(65, 65), QPoint(40, 95), QPoint(40, 80), QPoint(5, 80)});
    p.drawPolygon(arrow);
    return pm;
}

} // namespace

T3OneKeyPage::T3OneKeyPage(core::TMainState& state, QWidget* parent) : QFrame(parent), m_state(state)
{
    setObjectName(QStringLiteral("pT3Import"));
    auto* l = new QVBoxLayout(this);
    // Kept so that showRows and hideRows can change the stretch of the column's last item.
    m_column = l;
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(redNote(QStringLiteral("说明：一键导入功能，只针对用友T3。"), this));
    m_years = new QCheckBox(QStringLiteral("导入多年账"), this);
    m_years->setObjectName(QStringLiteral("cbT3YearsOfAccounts"));
    QPalette red = m_years->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_years->setPalette(red);
    l->addWidget(m_years);
    m_fields = new T3ImportFields(this);
    l->addWidget(m_fields);
    for (int step = 1; step <= kSteps; ++step) {
        auto* label = new QLabel(t3::t3OneKeyStepNotDone(step), this);
        label->setObjectName(QString::fromLatin1(kStepLabels[step - 1]));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Both label vectors grow in step order, so index step - 1 is valid for steps 1 to kSteps;
        // stepLabel and refusedLabel rely on that.
        m_stepLabels.push_back(label);
        auto* refused = new QLabel(this);
        refused->setObjectName(QString::fromLatin1(kStepLabels[step - 1]) + QStringLiteral("Refused"));
        QPalette refusedRed = refused->palette();
        refusedRed.setColor(QPalette::WindowText, Qt::red);
        refused->setPalette(refusedRed);
        // Hidden explicitly, so showing the page does not reveal it; setStepRefused does once a
        // count is above 0.
        refused->hide();
        m_refusedLabels.push_back(refused);
        auto* row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(refused);
        l->addLayout(row);
    }
    m_reconcile = new QLabel(this);
    m_reconcile->setObjectName(QStringLiteral("ilblReconcile"));
    m_reconcile->setWordWrap(true);
    m_reconcile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(m_reconcile);
    auto* buttons = new QHBoxLayout;
    m_button = new QPushButton(QStringLiteral("一键导入"), this);
    m_button->setObjectName(QStringLiteral("btnT3Import"));
    buttons->addWidget(m_button);
    m_reconcileButton = new QPushButton(QStringLiteral("核对"), this);
    m_reconcileButton->setObjectName(QStringLiteral("btnT3Reconcile"));
    m_reconcileButton->setToolTip(QStringLiteral("比较当前T3账套的会计年度与当前Vexa账套"));
    buttons->addWidget(m_reconcileButton);
    m_exportButton = new QPushButton(QStringLiteral("导出核对结果"), this);
    m_exportButton->setObjectName(QStringLiteral("btnT3ReconcileExport"));
    m_exportButton->setToolTip(QStringLiteral("把最近一次核对的结果保存为Excel工作簿（每类一个工作表）"));
    // Nothing in this class enables it again; that is left to whoever holds
    // btnT3ReconcileExport().
    m_exportButton->setEnabled(false);
    buttons->addWidget(m_exportButton);
    // Shown while a run goes on: it stops after the current batch of the step under way.
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnT3Cancel"));
    m_cancelButton->setToolTip(QStringLiteral("当前批次完成后停止一键导入，已导入的数据保留"));
    m_cancelButton->hide();
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    l->addLayout(buttons);
    m_rowsCaption = new QLabel(this);
    m_rowsCaption->setObjectName(QStringLiteral("lblT3Rows"));
    m_rowsCaption->hide();
    l->addWidget(m_rowsCaption);
    m_rows = new QTableView(this);
    m_rows->setObjectName(QStringLiteral("grdT3Rows"));
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->verticalHeader()->setFixedWidth(24);
    m_rows->setMinimumHeight(120);
    m_rows->hide();
    l->addWidget(m_rows, 1);
    // Takes the free height while the rows are hidden; showRows hands it to the table.
    l->addStretch(1);

    // The picture and the running note float below the button, where they cover neither the
    // T3 facts nor the step labels that the run fills in.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picImport"));
    m_picture->setPixmap(oneKeyPicture());
    // No layout holds the picture, so it must take its size from the pixmap here; placePicture
    // uses that width to centre it.
    m_picture->adjustSize();
    m_picture->move(0, 40);
    m_picture->hide();
    m_note = new QLabel(kRunning, this);
    m_note->setObjectName(QStringLiteral("ilblImport"));
    QFont f = m_note->font();
    f.setBold(true);
    f.setPointSize(12);
    m_note->setFont(f);
    // Measured after the bold 12-point font is set, since the text needs more room in it than in
    // the default font.
    m_note->adjustSize();
    m_note->hide();

    // The clicked signal comes from a click, not from setChecked, so code that sets the box leaves
    // the state's flags alone.
    connect(m_years, &QCheckBox::clicked, this, [this] { cbT3YearsOfAccountsClick(); });
}

QLabel* T3OneKeyPage::stepLabel(int step) const
{
    // The range is checked while step is still signed: 0 would otherwise become a huge index. Step
    // 10 reads entry 9, while 0 and 11 give null.
    return step >= 1 && step <= int(m_stepLabels.size()) ? m_stepLabels[size_t(step - 1)] : nullptr;
}

QLabel* T3OneKeyPage::refusedLabel(int step) const
{
    return step >= 1 && step <= int(m_refusedLabels.size()) ? m_refusedLabels[size_t(step - 1)] : nullptr;
}

// Takes back what setStepResult, setStepRefused, setReconciliation and showRows left behind. The
// table's model and the export button stay as they are.
void T3OneKeyPage::resetStepLabels()
{
    for (int step = 1; step <= kSteps; ++step) {
        m_stepLabels[size_t(step - 1)]->setText(t3::t3OneKeyStepNotDone(step));
        setStepRefused(step, 0);
    }
    m_reconcile->clear();
    // Clearing a label's text leaves its tool tip, so the old report has to be removed separately.
    m_reconcile->setToolTip(QString());
    hideRows();
}

void T3OneKeyPage::showRows(const QString& caption)
{
    m_rowsCaption->setText(caption);
    m_rowsCaption->show();
    m_rows->show();
    // The last item is the stretch that the constructor adds after the table. At 0 it leaves the
    // free height to the table, which has stretch 1. Anything added to the column after that
    // stretch would be changed here in its place.
    m_column->setStretch(m_column->count() - 1, 0);
}

void T3OneKeyPage::hideRows()
{
    m_rowsCaption->hide();
    m_rows->hide();
    // With the table hidden, the stretch takes the free height again and keeps the rows above
    // packed at the top.
    m_column->setStretch(m_column->count() - 1, 1);
}

void T3OneKeyPage::setStepRefused(int step, int count)
{
    QLabel* label = refusedLabel(step);
    if (!label)
        return;
    // A count of 3 gives "（3行未导入）"; 0 or less empties the label and hides it.
    label->setText(count > 0 ? QStringLiteral("（%1行未导入）").arg(count) : QString());
    label->setVisible(count > 0);
}

void T3OneKeyPage::setReconciliation(const QStringList& lines)
{
    // The verdict is the report's last line: of three lines the label shows the third and the tool
    // tip all three. The test for an empty list is needed because last() requires an element.
    m_reconcile->setText(lines.isEmpty() ? QString() : lines.last());
    m_reconcile->setToolTip(lines.join(QLatin1Char('\n')));
}

void T3OneKeyPage::setStepResult(int step, const QString& result)
{
    if (QLabel* label = stepLabel(step))
        label->setText(t3::t3OneKeyStepPrefix(step) + result);
}

void T3OneKeyPage::showRunning(bool multiYear)
{
    m_note->setText(multiYear ? kRunningYears : kRunning);
    // The two wordings can differ in width, so the note is resized before placePicture centres it.
    m_note->adjustSize();
    placePicture();
    m_picture->show();
    m_note->show();
    // Enabled for each run, in case it was disabled through btnT3Cancel() during an earlier one.
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
}

void T3OneKeyPage::hideRunning()
{
    m_picture->hide();
    m_note->hide();
    m_cancelButton->hide();
}

void T3OneKeyPage::placePicture()
{
    const int pageWidth = width();
    // On a page 800 wide the 160-wide picture gets x = 400 - 80 = 320. It must move before the
    // note, whose height on the page is taken from the picture's new bottom edge.
    m_picture->move(pageWidth / 2 - m_picture->width() / 2, m_button->geometry().bottom() + 12);
    m_note->move(pageWidth / 2 - m_note->width() / 2, m_picture->geometry().bottom() + 12);
    m_picture->raise();
    m_note->raise();
}

void T3OneKeyPage::cbT3YearsOfAccountsClick()
{
    m_state.bT3Years = true;
    m_state.bT3QC = true;
}

void T3OneKeyPage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Done while the two are hidden as well, since no layout moves them when the page changes
    // size.
    placePicture();
}

} // namespace app
