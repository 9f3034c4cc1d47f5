#pragma once
#include <QFrame>

#include "core/Prompter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace app {

// The page "T3一键导入多账套" (pgMoreZT): four numbered rows (T3 server, Vexa server, main T3
// account set, Vexa account-set name), each with the check mark shown when it is valid; the
// start button with its progress bar; the log and "保存日志".
class T3MoreZTPage : public QFrame {
    Q_OBJECT
public:
    explicit T3MoreZTPage(core::Prompter& prompter, QWidget* parent = nullptr);

    // row 1
    QLineEdit* letT3SQLIP() const { return m_letT3SQLIP; }
    QLineEdit* letT3SQLSa() const { return m_letT3SQLSa; }
    QLineEdit* letT3SQLPass() const { return m_letT3SQLPass; }
    QPushButton* btnT3testCon() const { return m_btnT3testCon; }
    QLabel* img1() const { return m_img1; }
    // row 2
    QLineEdit* letVexaSQLIP() const { return m_letVexaSQLIP; }
    QLineEdit* letVexaSQLSa() const { return m_letVexaSQLSa; }
    QLineEdit* letVexaSQLPass() const { return m_letVexaSQLPass; }
    QPushButton* btnVexatestCon() const { return m_btnVexatestCon; }
    QLabel* img2() const { return m_img2; }
    // row 3
    QComboBox* cxLookupComboBox1() const { return m_cxLookupComboBox1; }
    QLineEdit* letT3AccountKind() const { return m_letT3AccountKind; }
    QPushButton* btnSerchT3List() const { return m_btnSerchT3List; }
    QLabel* img3() const { return m_img3; }
    // row 4
    QLineEdit* edtVexaZTName() const { return m_edtVexaZTName; }
    QLineEdit* letVexaDBName() const { return m_letVexaDBName; }
    QLabel* img4() const { return m_img4; }
    // the run
    QPushButton* btnImport() const { return m_btnImport; }
    QProgressBar* ProgressBar2() const { return m_progressBar2; }
    QPlainTextEdit* Memo1() const { return m_memo1; }
    QPushButton* Button3() const { return m_button3; }

    // Fills rows 1 and 2 from the settings files that report a tested connection and tests
    // them again (check marks 1 and 2); the lookup and the name field are enabled exactly
    // when their server row is valid. Whatever fails on the way is left for the person to
    // fix on the page: nothing is reported.
    void prepare();

    // Empty when a login to the server's master database succeeds, else the reason.
    QString TestAdoCon(const QString& server, const QString& user, const QString& password);
    // Reloads the T3 account-set list of the lookup (cxLookupComboBox1).
    void IniT3ZTList();

private:
    core::Prompter& m_prompter;
    QLineEdit* m_letT3SQLIP = nullptr;
    QLineEdit* m_letT3SQLSa = nullptr;
    QLineEdit* m_letT3SQLPass = nullptr;
    QPushButton* m_btnT3testCon = nullptr;
    QLabel* m_img1 = nullptr;
    QLineEdit* m_letVexaSQLIP = nullptr;
    QLineEdit* m_letVexaSQLSa = nullptr;
    QLineEdit* m_letVexaSQLPass = nullptr;
    QPushButton* m_btnVexatestCon = nullptr;
    QLabel* m_img2 = nullptr;
    QComboBox* m_cxLookupComboBox1 = nullptr;
    QLineEdit* m_letT3AccountKind = nullptr;
    QPushButton* m_btnSerchT3List = nullptr;
    QLabel* m_img3 = nullptr;
    QLineEdit* m_edtVexaZTName = nullptr;
    QLineEdit* m_letVexaDBName = nullptr;
    QLabel* m_img4 = nullptr;
    QPushButton* m_btnImport = nullptr;
    QProgressBar* m_progressBar2 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    QPushButton* m_button3 = nullptr;
};

} // namespace app
