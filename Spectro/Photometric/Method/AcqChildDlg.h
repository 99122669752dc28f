// The child dialogs of the measurement-parameter pages, placed inside a page and shown by its
// repeat mode: CAcqAutoScan (the wavelength range of an automatic scan, within the instrument's
// range, and the instrument's scan speed, which cannot be changed here) and CAcqRepeat (the time
// between timed repeats, and the search for the shortest possible one, which the document
// measures while the wait dialog shows).
#pragma once

#include "Spectro/Photometric/Method/PhotoDialogs.h"

#include <QPointer>
#include <QStringList>

class CIntlEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Photometric {

class CAcqParamsPPG;
class CCalculateSampleTimeWaitDlg;

class CAcqChildDlg : public CPhotoBaseDialog {
    Q_OBJECT
public:
    CAcqChildDlg(UINT templateId, CAcqParamsPPG* page);

    // Opens the dialog as a child window of parent.
    virtual BOOL CreateInPage(QWidget* parent);
    // Checks the values and copies them into the page; FALSE keeps the user where he is.
    virtual BOOL StoreToPage() = 0;
    virtual void LoadFromPage() = 0;
    virtual void EnableControls(BOOL on) = 0;
    virtual void SetScanSpeeds(const QStringList& names, int index);

protected:
    // Enter and Esc belong to the sheet; the embedded dialog neither accepts nor closes.
    void keyPressEvent(QKeyEvent* event) override;
    void OnOK() override {}
    void OnCancel() override {}
    QLabel* label(UINT textId, int controlId, QWidget* buddy, QWidget* parent);
    void enable(std::initializer_list<int> controls, bool on);

    CAcqParamsPPG* m_pPage;
};

class CAcqAutoScan : public CAcqChildDlg {
    Q_OBJECT
public:
    explicit CAcqAutoScan(CAcqParamsPPG* page);
    BOOL StoreToPage() override;
    void LoadFromPage() override;
    void EnableControls(BOOL on) override;
    void SetScanSpeeds(const QStringList& names, int index) override;

    CIntlEdit* startEdit() const { return m_start; }
    CIntlEdit* endEdit() const { return m_end; }
    QComboBox* speedList() const { return m_speed; }
    double minimum() const { return m_dMinimum; }
    double maximum() const { return m_dMaximum; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CIntlEdit* m_start;
    CIntlEdit* m_end;
    QComboBox* m_speed;
    double m_dEnd = 400.0;
    double m_dStart = 800.0;
    int m_nSpeed = -1;
    QStringList m_speeds;
    double m_dMinimum = 0.0; // the instrument's range, nm
    double m_dMaximum = 0.0;
    bool m_bFilling = false;
};

class CAcqRepeat : public CAcqChildDlg {
    Q_OBJECT
public:
    explicit CAcqRepeat(CAcqParamsPPG* page);
    ~CAcqRepeat() override;
    BOOL StoreToPage() override;
    void LoadFromPage() override;
    void EnableControls(BOOL on) override;

    // "&Find Minimum Repeat Time".
    void OnFindMinimumTime();
    bool SearchAllowed() const { return m_bSearchAllowed; }
    QLineEdit* timeEdit() const { return m_time; }
    QComboBox* unitList() const { return m_unit; }
    QPushButton* findButton() const { return m_find; }
    CCalculateSampleTimeWaitDlg* waitDialog() const { return m_wait; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    // The wait dialog's cancel notice and the document's answer.
    bool event(QEvent* event) override;

private:
    void OnResult(long seconds);

    QLineEdit* m_time;
    QComboBox* m_unit;
    QPushButton* m_find;
    int m_nUnit = 0;
    int m_nTime = 1;
    bool m_bSearchAllowed = false;
    bool m_bFilling = false;
    QPointer<CCalculateSampleTimeWaitDlg> m_wait;
};

} // namespace Photometric
