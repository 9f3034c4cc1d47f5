#pragma once
#include <QWidget>
#include <functional>

#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/ReportSheet.h"
#include "reports/T3Formula.h"
#include "reports/UfoReport.h"

class QGroupBox;
class QPushButton;
class ReportSheetView;

// The content of the page pT3UFO: the report sheet (TarnCell) filling the page and, on the
// right, the group "打开T3XML格式报表文件" with the three statement buttons and "导入".
class T3UfoPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kOpenGroup = QStringLiteral("打开T3XML格式报表文件");
    static constexpr int kButtonColumnWidth = 164;

    T3UfoPage(core::Prompter& prompter, core::TMainState& state, reports::NavigationLock lock,
              QWidget* parent = nullptr);
    ~T3UfoPage() override;

    // ---- operations of the page ----------------------------------------------------------
    void btnZCClick();
    void btnXJClick();
    void btnLRClick();
    // Asks for the report file and builds the sheet from it.
    void T3UFOXMLOpen();
    // Builds the sheet from that file (what T3UFOXMLOpen does once a file is chosen).
    bool openReport(const QString& fileName);
    void btnT3UFOClick();
    // The statement buttons follow the navigation lock.
    void setReportButtonsEnabled(bool enabled);

    reports::ReportSheet& report() { return m_report; }
    ReportSheetView* TarnCell() const { return m_view; }

    // ---- the front end's own choices, replaceable by tests -------------------------------
    // The open dialog op_T3UFO; empty when cancelled.
    std::function<QString()> chooseReportFile;
    // The account directions for one load; the chosen Vexa account set by default.
    std::function<reports::DirectionLookup()> directions;

private:
    core::Prompter& m_prompter;
    core::TMainState& m_state;
    reports::NavigationLock m_lock;
    reports::ReportSheet m_report;
    ReportSheetView* m_view = nullptr;
    QPushButton* m_btnZC = nullptr;
    QPushButton* m_btnXJ = nullptr;
    QPushButton* m_btnLR = nullptr;
    QPushButton* m_btnT3UFO = nullptr;
};
