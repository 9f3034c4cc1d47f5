#pragma once
// A main window over a temporary program folder, with every message recorded.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "TestHome.h"
#include "app/NavButtonGroup.h"
#include "app/TfrmMain.h"
#include "app/models/ExcelTableModel.h"
#include "connections/PublicMethod.h"
#include "core/Prompter.h"
#include "db/Connection.h"
#include "demo/Demo.h"

class MainWindowTest : public ::testing::Test {
protected:
    // The window reads SysTem.ini when it is created, so tests write settings first.
    TfrmMain& open()
    {
        window = std::make_unique<TfrmMain>(&prompter);
        window->show();
        return *window;
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Shown in its own right and through every parent up to the window.
    bool shown(const QString& name) const
    {
        QWidget* w = find(name);
        return w && w->isVisibleTo(window.get()) && window->isVisible();
    }

    void chooseAccountSet(const QString& name = QStringLiteral("演示账套"))
    {
        chosenSets().ZTName = name;
        chosenSets().DBName = QStringLiteral("VexaDemo");
    }
    void linkT3(const QString& name = QStringLiteral("T3演示账套")) { chosenSets().ZTT3Name = name; }

    void selectTab(const QString& caption) { ASSERT_TRUE(window->selectTab(caption)) << caption.toStdString(); }
    void click(const QString& caption) { ASSERT_TRUE(window->clickItem(caption)) << caption.toStdString(); }
    NavButtonGroup& group1() const { return *window->ui().ButtonGroup1; }
    NavButtonGroup& group2() const { return *window->ui().ButtonGroup2; }

    // The page groups of the main area that are shown, by name.
    QStringList shownGroups() const
    {
        QStringList out;
        for (const char* n : {"pT3Verification", "pT3Import", "pT3UFO", "gpnlMain", "pgMoreZT"})
            if (shown(QString::fromLatin1(n)))
                out << QString::fromLatin1(n);
        return out;
    }

    TestHome home;
    core::RecordingPrompter prompter;
    std::unique_ptr<TfrmMain> window;
};

// The window over the demo account sets, loading the workbook the test writes.
class DemoWindowTest : public MainWindowTest {
protected:
    // Builds the demo servers and opens the window; its load button opens `workbook`.
    void openOnTheDemo()
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        open();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
    }
    std::unique_ptr<db::Connection> db(const QString& name = demo::kDemoDatabase) const
    {
        return db::Connection::open(connections::VexaConStr(name));
    }
    // Writes the rows as the workbook and loads it through the window's button.
    void loadWorkbook(const std::vector<QStringList>& rows, const QStringList& headers,
                      const QString& fileName = QStringLiteral("sheet.xlsx"))
    {
        workbook = home.file(fileName);
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows, headers));
        window->ui().bedtLoadExcelButton->trigger();
        ASSERT_EQ(window->excelTable().rowCount(), int(rows.size()));
    }
    // The grid's result column, row by row.
    QStringList results() const
    {
        const app::ExcelTableModel& model = *window->excelModel();
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0)).toString();
        return out;
    }
    QString summary() const { return window->ui().lblMsgInfo->text(); }

    QString workbook;
};
