// The add-instrument wizard: four pages (the model among the installed drivers or from a disk,
// the name, the driver's own settings, the serial numbers).
//
// The wizard's new driver works under a working key of this run's own (NewWizardKeyName) until
// Finish moves that key's tree to the chosen name; Cancel, and a Finish that cannot add the
// instrument (saying why), leave no instrument key behind.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Spectro/Instruments/InstrumentBar/DoubleEditListBox.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentRegistry.h"

#include <QVector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace InstrumentBar {

class CInstrumentBar;
class CAddInstrumentWiz;

enum : UINT {
    IDD_ADD_INST_PAGE1 = 1132,
    IDD_ADD_INST_PAGE2 = 1133,
    IDD_ADD_INST_PAGE3 = 1134,
    IDD_ADD_INST_PAGE4 = 1139,
    IDC_MODEL_LIST = 1001,
    IDC_HAVE_DISK = 1003,
    IDC_CONFIGURE = 1005,
    IDC_INSTRUMENT_NAME = 1008,
    IDC_SERIAL_LIST = 1010,
    IDC_SERIAL_TEXT = 1017,
    IDC_NAME_LABEL = 1018,
};

// The pages' base: no Help button.
class CAddInstBasePropPage : public CCSHelpPPG {
    Q_OBJECT
public:
    CAddInstBasePropPage(CAddInstrumentWiz* wizard, UINT templateId);

protected:
    CAddInstrumentWiz* m_wiz;
};

class CAddInstPage1 final : public CAddInstBasePropPage {
    Q_OBJECT
public:
    explicit CAddInstPage1(CAddInstrumentWiz* wizard);
};

class CAddInstPage2 final : public CAddInstBasePropPage {
    Q_OBJECT
public:
    explicit CAddInstPage2(CAddInstrumentWiz* wizard);
    BOOL OnSetActive() override;
    int OnWizardNext() override;
    // Fills the model list again and selects model (whole text, without regard to case).
    void FillModels(const QString& select = {});
    void OnHaveDisk();
    QListWidget* models() const { return m_list; }

private:
    QListWidget* m_list;
    QPushButton* m_haveDisk;
    bool m_filled = false;
};

class CAddInstPage3 final : public CAddInstBasePropPage {
    Q_OBJECT
public:
    explicit CAddInstPage3(CAddInstrumentWiz* wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    int OnWizardNext() override;
    void OnConfigure();
    QString name() const { return m_name; }
    QLineEdit* edit() const { return m_edit; }

private:
    bool readName(); // the empty name refused with its message
    QLineEdit* m_edit;
    QString m_name;
    bool m_proposed = true; // until the user changes the edit box
};

class CAddInstPage4 final : public CAddInstBasePropPage {
    Q_OBJECT
public:
    explicit CAddInstPage4(CAddInstrumentWiz* wizard);
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    CDoubleEditListBox* list() const { return m_list; }
    // The list's notifications: 0 accepts.
    LRESULT Validate(const NMDOUBLEEDIT& n);

private:
    CDoubleEditListBox* m_list;
};

class CAddInstrumentWiz final : public CCSHelpPSheet {
    Q_OBJECT
public:
    CAddInstrumentWiz(CInstrumentBar* bar, QWidget* parent = nullptr);
    ~CAddInstrumentWiz() override;

    bool SetDriverClass(const QString& driverClass);
    bool IsNameFree(const QString& name) const;
    void Configure();
    // The names of the installed instruments.
    QStringList installedNames() const;

    CInstrumentBar* bar() const { return m_bar; }
    INSTRUMENT_DATA& entry() { return m_entry; }
    const QVector<SERIAL_NO_DATA>& serials() const { return m_serials; }
    QVector<SERIAL_NO_DATA>& serials() { return m_serials; }
    CAddInstPage1& page1() { return m_page1; }
    CAddInstPage2& page2() { return m_page2; }
    CAddInstPage3& page3() { return m_page3; }
    CAddInstPage4& page4() { return m_page4; }

    // After the wizard ended with result: on Finish the working key becomes the instrument and the
    // bar adds it; a failure is shown and leaves no key behind. On anything else the driver is
    // released and the working key deleted. True when an instrument was added.
    bool Complete(int result);

    // The registry key this run's driver works under until Finish.
    const QString& workingKey() const { return m_workingKey; }

private:
    void dropWorkingKeys(const QString& alsoName = {});
    // Why the working key could not become the instrument, in words.
    QString renameFailure(LONG error) const;

    CInstrumentBar* m_bar;
    QString m_workingKey;
    INSTRUMENT_DATA m_entry;
    QVector<SERIAL_NO_DATA> m_serials;
    CAddInstPage1 m_page1;
    CAddInstPage2 m_page2;
    CAddInstPage3 m_page3;
    CAddInstPage4 m_page4;
};

// Runs the wizard modally and adds the instrument it made; always true.
bool RunAddWizard(CInstrumentBar& bar, QWidget* parent);

} // namespace InstrumentBar
