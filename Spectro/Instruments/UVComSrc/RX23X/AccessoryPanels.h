// The accessory page's panels: the multi-cell panel (cells in use), the sipper panel (pump speed,
// times, rinses, sample recovery) and the syringe-sipper panel (speed in ml/s, volumes in ml). A
// panel holds its values in its fields and checks them on the way back with the standard range
// messages; the accessory page fills it and reads it back. Its buttons act on the instrument at
// once with the panel's values (initialise the changer; sip and purge; syringe sip and reset); they
// are disabled when the instrument does not answer. Enter and Esc are left to the page's sheet.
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

class CNumComboBox;
class CUVControl;

// A panel of the accessory page.
class CAccessoryPanel : public QWidget {
    Q_OBJECT
public:
    CAccessoryPanel(CUVControl* driver, QWidget* parent) : QWidget(parent), m_driver(driver) {}
    // Moves the values between the fields and the panel's members; false (with the standard
    // message shown and the field focused) when a value is out of its range.
    bool UpdateData(bool save);

protected:
    virtual void DoDataExchange(TevUtil::CDataExchange* pDX) = 0;
    // A labelled numeric field with its up-down buttons (the arrow keys in the field step too);
    // labelId/fieldId are the control ids, minimum..maximum the up-down range.
    CIntlEdit* addField(QFormLayout* form, int labelId, const QString& label, int fieldId, int spinId,
                        int minimum, int maximum, bool spin = true);
    void lock(bool editable); // a page that may not be edited disables every label and field
    // A row of instrument buttons (text, control id, help id) under the fields.
    QList<QPushButton*> addButtons(QFormLayout* form, std::initializer_list<std::tuple<QString, int, UINT>> buttons);
    bool answers() const; // the communication check

    CUVControl* m_driver;
};

class CMultiCellDlg : public CAccessoryPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5206 };
    CMultiCellDlg(CUVControl* driver, int maxCells, int cellsUsed, int changerType, bool editable, QWidget* parent = nullptr);
    int m_nMaxCells;
    int m_nCells;
    int m_nType; // the changer type 1..5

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
    CSipperDlg(CUVControl* driver, const Values& values, bool editable, QWidget* parent = nullptr);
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
    CSyringeSipperDlg(CUVControl* driver, const Values& values, bool editable, QWidget* parent = nullptr);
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
