// The instrument's system initialisation: the dialog that starts it, polls every three seconds and
// lists the instrument's items with coloured results, then reports to the instrument history, sends
// the settings and moves to 550 nm; and the "Initialize" page of the configuration sheet that runs
// it from "&Perform".
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Base/WinError.h"

#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <array>
#include <vector>

class QCheckBox;
class QPushButton;
class QTimer;

namespace UVCom {

class CVantorControl;

// The initialisation status record: an item count, then per item two ASCII characters and a
// big-endian 16-bit result.
using InitStatusBuffer = std::array<unsigned char, 2048>;
inline constexpr unsigned InitPassed = 0x0000, InitFailed = 0xFFE0, InitRunning = 0xFFE1, InitNotDone = 0xFFEC;

struct InitStatusItem {
    QString text;    // the item's name, or its two characters when the code is not known
    unsigned result; // InitPassed ...
};
std::vector<InitStatusItem> parseInitStatus(const InitStatusBuffer& buffer);
// "Passed", "Failed", "Initializing...", "Not Initialized", or empty.
QString initResultText(unsigned result);

// The result column is drawn centred in the result's colour: passed blue, failed red, running grey.
class CInitResultList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CInitResultList(QWidget* parent = nullptr);
    static QColor resultColor(unsigned result, const QColor& fallback);
};

class CSystemInitDlg : public CCSHelpDialog {
    Q_OBJECT
public:
    CSystemInitDlg(CVantorControl& driver, bool quick, QWidget* parent = nullptr);

    HRESULT lastResult() const { return m_lastResult; }
    bool running() const { return m_running; }
    CInitResultList* list() const { return m_list; }
    QPushButton* button() const { return m_button; }
    // How often the instrument is asked (3000 ms); times the list was rebuilt.
    void setPollInterval(int ms) { m_pollMs = ms; }
    int rebuilds() const { return m_rebuilds; }
    // One poll of the instrument (the timer's work).
    void onTimer();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Reads the status record and rebuilds the list when it changed; false when the read failed.
    bool refreshList();
    void finish();
    void reportToHistory();

    CVantorControl& m_driver;
    bool m_quick;
    bool m_running = false;
    HRESULT m_lastResult = S_OK;
    int m_pollMs = 3000;
    int m_rebuilds = 0;
    bool m_haveStatus = false;
    InitStatusBuffer m_status{};
    CInitResultList* m_list;
    QPushButton* m_button;
    QTimer* m_timer;
};

class CInitializePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    // The sheet tells whether the link is open and names the instrument's key.
    CInitializePpg(CVantorControl& driver, bool quick);

    bool quick() const { return m_quick; }
    QPushButton* performButton() const { return m_perform; }
    QCheckBox* quickBox() const { return m_quickBox; }
    // "&Perform": the dialog, run modally with this page as parent.
    void OnPerform();

    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CVantorControl& m_driver;
    bool m_quick;
    QPushButton* m_perform;
    QCheckBox* m_quickBox;
};

} // namespace UVCom
