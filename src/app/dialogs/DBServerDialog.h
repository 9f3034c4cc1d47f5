#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "connections/AccountSetList.h"
#include "core/MainState.h"
#include "core/Prompter.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace app {

// What a server dialog needs of the main window: its message boxes, its shared state, the
// label that names the confirmed account set, and what confirming an account set loads
// (IniYearPeriod or IniT3ZTInfo; may raise core::VexaError, which keeps the dialog open).
struct TDBDialogHost {
    core::Prompter* prompter = nullptr;
    core::TMainState* state = nullptr;
    QLabel* label = nullptr;
    std::function<void()> confirmed;
};

// The controls and behaviour both server dialogs share: the login fields, linking, the list
// of account sets and choosing from it. The two dialogs differ in their server, texts and
// what confirming does.
class DBServerDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* edtServer() const { return m_edtServer; }
    QLineEdit* edtUser() const { return m_edtUser; }
    QLineEdit* edtPass() const { return m_edtPass; }
    QPushButton* Button1() const { return m_button1; }
    QLabel* lblSystem() const { return m_lblSystem; }
    QComboBox* cxlZTList() const { return m_cxlZTList; }
    QPushButton* btnSaveCon() const { return m_btnSaveCon; }
    QPushButton* btnCancelCon() const { return m_btnCancelCon; }
    const std::vector<connections::TZTEntry>& entries() const { return m_entries; }
    // Whether the status line last said the server is linked (a stored or a new login worked).
    bool isLinked() const { return m_linked; }

    // Chooses the list entry with that name as the user would (-1 text: nothing).
    void chooseEntry(const QString& ztName);

    // Runs before the dialog is shown: the stored address and login, the test of the stored
    // settings, the list when they log in, the status. False when the stored password or the
    // list could not be read (the message has been shown); the dialog is shown all the same,
    // as it is where those settings are put right.
    bool FormShow();

public Q_SLOTS:
    void Button1Click();
    void edtServerChange();
    void cxlZTListPropertiesEditValueChanged();
    virtual void btnSaveConClick() = 0;
    void btnCancelConClick();
    // "取消", Escape and the close box: without a confirmed account set (the window's label
    // shows its bare caption) this server's part of the window's chosen account sets is
    // cleared; otherwise it goes back to what it was when the dialog opened, so a choice made
    // in the list is never left in use without being confirmed.
    void reject() override;

protected:
    struct Texts {
        QString title;
        QString linked;
        QString notLinked;
        QString caption; // the bare text of the main window's label
    };
    DBServerDialog(connections::ZTServer server, Texts texts, const TDBDialogHost& host, QWidget* parent);

    // Tests and stores the login (DBSever / DBT3), then reloads the list from the settings.
    void linkServer();
    // Reloads the list from the stored settings; false (message shown) on error.
    bool IniZTList();

    core::Prompter& prompter() const { return *m_host.prompter; }
    core::TMainState& state() const { return *m_host.state; }
    QLabel* accountLabel() const { return m_host.label; }
    const TDBDialogHost& host() const { return m_host; }
    const Texts& texts() const { return m_texts; }
    void setStatus(bool linked);
    // Runs the window's loading step; false (message shown) when it raised.
    bool runConfirmed();

private:
    connections::ZTServer m_server;
    Texts m_texts;
    bool m_linked = false;
    TDBDialogHost m_host;
    std::vector<connections::TZTEntry> m_entries;
    // This server's part of the chosen account sets when the dialog opened (Vexa: database,
    // name; T3: database, name, account id, year).
    std::array<QString, 4> m_chosenAtOpening;

    QGroupBox* m_group;
    QLineEdit* m_edtServer;
    QLineEdit* m_edtUser;
    QLineEdit* m_edtPass;
    QPushButton* m_button1;
    QLabel* m_lblSystem;
    QComboBox* m_cxlZTList;
    QStandardItemModel* m_listModel;
    QPushButton* m_btnSaveCon;
    QPushButton* m_btnCancelCon;
};

} // namespace app
