// The accessory page's panels, the same in both driver generations: the multi-cell panel (cells in
// use), the sipper panel (pump speed, times, rinses, sample recovery) and the syringe-sipper panel
// (speed in ml/s, volumes in ml). A panel holds its values in its fields and checks them on the way
// back with the standard range messages; the accessory page fills it and reads it back. Its buttons
// act on the instrument at once with the panel's values (initialise the changer; sip and purge;
// syringe sip and reset) through the driver's AccessoryCommands; they are disabled when the
// instrument does not answer. Enter and Esc are left to the page's sheet.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QWidget>

#include <initializer_list>
#include <tuple>

class CIntlEdit;
class QFormLayout;
class QPushButton;

namespace UVCom {

// What the panels ask of their driver: the instrument commands, the driver's own confirmations
// and error box, and the driver's volume box.
class AccessoryCommands {
public:
    virtual ~AccessoryCommands() = default;
    virtual bool answers() = 0;                              // the communication check
    virtual HRESULT initializeChanger(int changerType) = 0;  // the panel's multi-cell type
    virtual HRESULT pumpSipper(int speed, int seconds) = 0;  // negative seconds pump back
    virtual HRESULT isSyringeInitialized(BOOL* initialized) = 0;
    virtual HRESULT setSipperLed(bool on) = 0;
    // A syringe stroke: 0 initialise, 1 draw, 2 to the drain, 3 back to the sample; amount in
    // hundredths of a millilitre.
    virtual HRESULT driveSyringe(int speed, int operation, int amount) = 0;
    virtual void waitMilliseconds(DWORD ms) = 0;
    enum class Confirmation { MicroCuvette, EmptyHolder, SipperInstalled };
    virtual int confirm(Confirmation what, QWidget* parent) = 0; // the box's button (IDOK ...)
    virtual void reportError(HRESULT hr, QWidget* parent) = 0;
    // Whether a failed syringe initialisation in Reset shows the error box (else it only ends the handler).
    virtual bool reportsFailedSyringeReset() const { return true; }
    // The volume boxes: the edit, and how a value is written into it.
    virtual CIntlEdit* makeVolumeEdit(QWidget* parent);
    virtual void showVolume(CIntlEdit* edit, double ml);
};

// A panel of the accessory page.
class CAccessoryPanel : public QWidget {
    Q_OBJECT
public:
    CAccessoryPanel(AccessoryCommands& driver, QWidget* parent) : QWidget(parent), m_driver(driver) {}
    // Moves the values between the fields and the panel's members; false (with the standard
    // message shown and the field focused) when a value is out of its range.
    bool UpdateData(bool save);

protected:
    virtual void DoDataExchange(TevUtil::CDataExchange* pDX) = 0;
    // A labelled numeric field with its up-down buttons (the arrow keys in the field step too);
    // labelId/fieldId are the control ids, minimum..maximum the up-down range.
    CIntlEdit* addField(QFormLayout* form, int labelId, const QString& label, int fieldId, int spinId,
                        int minimum, int maximum);
    // A labelled volume box (no up-down buttons).
    CIntlEdit* addVolumeField(QFormLayout* form, int labelId, const QString& label, int fieldId);
    void lock(bool editable); // a page that may not be edited disables every label and field
    // A row of instrument buttons (text, control id, help id) under the fields.
    QList<QPushButton*> addButtons(QFormLayout* form, std::initializer_list<std::tuple<QString, int, UINT>> buttons);
    bool answers() const { return m_driver.answers(); }
    // A volume in millilitres through the driver's volume box.
    void exchangeVolume(TevUtil::CDataExchange* pDX, int id, double& value, double minimum, double maximum);

    AccessoryCommands& m_driver;
};

class CMultiCellDlg : public CAccessoryPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5206 };
    CMultiCellDlg(AccessoryCommands& driver, int maxCells, int cellsUsed, int changerType, bool editable, QWidget* parent = nullptr);
    int m_nMaxCells;
    int m_nCells;
    int m_nType; // the multi-cell type the changer is initialised with

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void initialize();
};

class CSipperDlg : public CAccessoryPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5207 };
    struct Values {
        int speed = 0, sipTime = 4, purgeTime = 4, dwellTime = 2, rinses = 0, recovery = 0;
    };
    CSipperDlg(AccessoryCommands& driver, const Values& values, bool editable, QWidget* parent = nullptr);
    Values m_values;

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void pump(bool purge);
};

class CSyringeSipperDlg : public CAccessoryPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5209 };
    struct Values {
        int speed = 0;
        double sipVolume = 2.0, purgeVolume = 2.0; // ml
        int dwellTime = 2, rinses = 0, recovery = 0;
    };
    CSyringeSipperDlg(AccessoryCommands& driver, const Values& values, bool editable, QWidget* parent = nullptr);
    Values m_values;

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void updateRecovery();
    void sip();
    void reset();
    QPushButton* m_sip;
    QPushButton* m_reset;
};

} // namespace UVCom
