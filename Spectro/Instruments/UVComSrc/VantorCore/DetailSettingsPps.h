// The detail settings of the instrument page ("Detail Settings"): a sheet with the measurement
// options, the detector units with their detectors, and the reference side. It works on copies
// that the instrument page hands in and reads back from the pages after OK; no page touches the
// driver or the instrument.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace UVCom {

class CDetectorPanel;

// One detector unit's values as the instrument page and the detail sheet edit them.
struct DetectorUnitValues {
    int gains[3] = {0, 0, 0};               // PM, InGaAs, PbS; -1: the unit has no such detector
    int lock = -1;                          // DetectorType, -1 Auto
    int applyToAll = 0;                     // the lock holds for every measurement mode
    double changeWavelengths[2] = {-1, -1}; // nm; negative: none
};
using DetectorUnitTable = std::array<DetectorUnitValues, 3>;

struct MeasurementOptions {
    double gratingChangeWavelength = 720; // nm
    double lampChangeWavelength = 310;    // nm
    int srExchange = 0;                   // 0 Normal, 1 Inverse
    int slitProgram = 0;                  // 0 Auto, 1 Fixed
    int singleBeam = 0;
    int stairCorrection = 0;
};

// A detector unit the family offers: its code and name.
struct DetectorUnitEntry {
    int code;
    QString name;
};

class CInstReferencePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 5219 };
    enum : int { IDC_DIFFERENT = 5334, IDC_UNIT_LABEL = 5335, IDC_UNIT = 5336 };

    CInstReferencePpg(QList<DetectorUnitEntry> units, int sampleIndex, bool different, int referenceUnit,
                      bool externalUnits, bool editable);

    int m_different; // a reference unit of its own
    int m_referenceUnit;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void enableUnit();

    QList<DetectorUnitEntry> m_units;
    int m_sampleIndex;
    bool m_external;
    bool m_editable;
    QCheckBox* m_check;
    QLabel* m_label;
    QComboBox* m_combo;
};

class CInstMeasPpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 106 };
    enum : int {
        IDC_GRATING_LABEL = 5388,
        IDC_GRATING = 5325,
        IDC_LAMP_LABEL = 5389,
        IDC_LAMP = 5326,
        IDC_SR_LABEL = 5390,
        IDC_SR = 5327,
        IDC_SLIT_LABEL = 5391,
        IDC_SLIT = 5328,
        IDC_OPTIONS = 5420,
        IDC_SINGLE_BEAM = 5329,
        IDC_STAIR = 5331,
    };

    CInstMeasPpg(const MeasurementOptions& values, bool editable, const CInstReferencePpg* reference);

    MeasurementOptions m_values;

    BOOL OnSetActive() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    bool m_editable;
    const CInstReferencePpg* m_reference;
};

class CInstDetectorPpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 5218 };
    enum : int { IDC_TREE = 5332, IDC_FRAME = 5333 };
    // Tree item data: a unit's code; a detector's 0x10 + its type, plus the unit's code times 256.
    static constexpr int DetectorItem = 0x10;

    CInstDetectorPpg(QList<DetectorUnitEntry> units, const DetectorUnitTable& values, bool editable);
    ~CInstDetectorPpg() override;

    DetectorUnitTable m_units;

    QTreeWidget* tree() const { return m_tree; }
    // The panel shown beside the tree (null before an item is chosen).
    CDetectorPanel* panel() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

private:
    void itemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // The panel's values checked and written back into m_units; false when refused.
    bool takePanel();
    void showPanel(QTreeWidgetItem* item);

    QList<DetectorUnitEntry> m_list;
    bool m_editable;
    QTreeWidget* m_tree;
    QFrame* m_frame;
    QPointer<CDetectorPanel> m_panel;
    int m_panelData = -1; // the item data of the item the panel shows
};

class CDetailSettingsPps : public CCSHelpPSheet {
    Q_OBJECT
public:
    struct Values {
        MeasurementOptions options;
        DetectorUnitTable units;
        QList<DetectorUnitEntry> unitList; // in the family's order
        int sampleIndex = -1;              // the sample unit's place in the list
        bool differentReference = false;
        int referenceUnit = 0;
        bool externalUnits = false;
        bool editable = true;
    };
    explicit CDetailSettingsPps(const Values& values);
    ~CDetailSettingsPps() override;

    CInstReferencePpg m_reference; // made first: the measurement page reads its flag
    CInstMeasPpg m_measurement;
    CInstDetectorPpg m_detector;
};

} // namespace UVCom
