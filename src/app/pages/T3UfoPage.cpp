/*
 * Loads a T3 report from an XML file into a sheet shown on the page, and stores that sheet through
 * a background run. A report button writes its kind into the shared state, asks for a file and has
 * openReport read it into m_report and refresh the view. The import button then hands copies of
 * the report and the state to the worker, so the kind pressed last goes with the report. Loading
 * and storing both run inside app::guarded with the page's prompter.
 */
#include "app/pages/T3UfoPage.h"
#include "app/BackgroundRun.h"
#include "app/ChosenAccountSets.h"
#include "app/ImportDispatch.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Guard.h"
#include "app/pages/ReportSheetView.h"
#include "connections/AccountSets.h"

T3UfoPage::T3UfoPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock, QWidget* parent)
    : QWidget(parent), m_prompter(prompter), m_state(state), m_lock(std::move(lock))
{
    setObjectName(QStringLiteral("T3UfoPage"));
    // A new page shows the empty two-sheet workbook a loaded report also ends with.
    m_report.InsertSheet(1, 1);
    m_report.SetSheetLabel(0, QStringLiteral("模板"));
    m_report.SetSheetLabel(1, QStringLiteral("数据"));

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    // The view is built on m_report, the same object openReport loads into, so a load needs only a
    // refresh to be shown.
    m_view = new ReportSheetView(m_report, this);
    m_view->setObjectName(QStringLiteral("TarnCell"));
    h->addWidget(m_view, 1);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnlT3UFOButtons"));
    column->setFixedWidth(kButtonColumnWidth);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(4, 4, 4, 4);
    auto* group = new QGroupBox(kOpenGroup, column);
    group->setObjectName(QStringLiteral("gbT3UFOOpen"));
    auto* g = new QVBoxLayout(group);
    auto button = [](QWidget* holder, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, holder);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(30);
        return b;
    };
    m_btnZC = button(group, "btnZC", QStringLiteral("资产负债表"));
    m_btnXJ = button(group, "btnXJ", QStringLiteral("现金流量表"));
    m_btnLR = button(group, "btnLR", QStringLiteral("利润表"));
    g->addWidget(m_btnZC);
    g->addWidget(m_btnXJ);
    g->addWidget(m_btnLR);
    v->addWidget(group);
    m_btnT3UFO = button(column, "btnT3UFO", QStringLiteral("导入"));
    v->addWidget(m_btnT3UFO);
    v->addStretch(1);
    h->addWidget(column);

    connect(m_btnZC, &QPushButton::clicked, this, [this] { btnZCClick(); });
    connect(m_btnXJ, &QPushButton::clicked, this, [this] { btnXJClick(); });
    connect(m_btnLR, &QPushButton::clicked, this, [this] { btnLRClick(); });
    connect(m_btnT3UFO, &QPushButton::clicked, this, [this] { btnT3UFOClick(); });

    // An empty string stands for a cancelled dialog, and T3UFOXMLOpen then opens nothing.
    chooseReportFile = [this] {
        QFileDialog dialog(this, QString(), QString(), QStringLiteral("导入文件 (*.xml)"));
        dialog.setObjectName(QStringLiteral("op_T3UFO"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile); // the file and its folder must exist
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // The chosen account sets are read at each call, not once here, so a load follows the choice
    // as it stands at that moment.
    directions = [] { return reports::chosenAccountSetDirections(app::chosenAccountSets()); };
}

T3UfoPage::~T3UfoPage() = default;

// The kind is set before the dialog opens, so a cancelled dialog keeps the report shown
// but stores it under the kind last pressed.
void T3UfoPage::btnZCClick()
{
    m_state.T3UFOType = QStringLiteral("1");
    T3UFOXMLOpen();
}

void T3UfoPage::btnXJClick()
{
    m_state.T3UFOType = QStringLiteral("2");
    T3UFOXMLOpen();
}

void T3UfoPage::btnLRClick()
{
    m_state.T3UFOType = QStringLiteral("3");
    T3UFOXMLOpen();
}

void T3UfoPage::T3UFOXMLOpen()
{
    // An unset chooser counts as a cancelled dialog; calling an empty std::function would throw.
    const QString file = chooseReportFile ? chooseReportFile() : QString();
    if (file.isEmpty())
        return;
    openReport(file);
}

bool T3UfoPage::openReport(const QString& fileName)
{
    bool ok = false;
    app::guarded(m_prompter, [&] {
        // ok changes only when the load returns, so one cut short by an exception leaves it false.
        ok = reports::T3UFOXMLOpen(fileName, m_report, m_state, m_prompter,
                                   directions ? directions() : reports::DirectionLookup());
    });
    // Runs after a failed load too, so the view shows whatever m_report holds by then.
    m_view->refresh();
    return ok;
}

void T3UfoPage::btnT3UFOClick()
{
    // The store goes on a worker with its own copy of the report and the state; the lock and
    // the messages are the UI thread's, and the page's buttons are still until it has ended.
    app::guarded(m_prompter, [&] {
        // Declared first and so destroyed last, after the prompter and the lock that the run uses.
        const app::RunLock still({m_btnZC, m_btnXJ, m_btnLR, m_btnT3UFO});
        const reports::ReportSheet report = m_report;
        const core::TMainState state = m_state;
        // Fetched before the worker starts, so the run keeps these sets from beginning to end.
        const connections::AccountSets sets = app::chosenAccountSets();
        app::UiThreadPrompter prompter(m_prompter, this);
        // Wraps a callback so that the worker can call it while its body runs through
        // callOnUiThread. fn is captured by value and stays valid inside the wrapper; an empty one
        // becomes a call that does nothing.
        const auto onUi = [this](const std::function<void()>& fn) {
            return [this, fn] {
                if (fn)
                    app::callOnUiThread(this, fn);
            };
        };
        const reports::NavigationLock lock{onUi(m_lock.ImportLock), onUi(m_lock.ImportUnLock)};
        // The job captures this block's locals by reference, so runInBackground must not return
        // before the job has ended.
        app::runInBackground([&] { reports::ImportReportTemplate(report, sets, state, prompter, lock); });
    });
}

// Covers the three report buttons only; the import button keeps its state.
void T3UfoPage::setReportButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {m_btnZC, m_btnXJ, m_btnLR})
        b->setEnabled(enabled);
}
