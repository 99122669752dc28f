// CTitledTableAutomation: the automation members every titled table answers alike, the titled
// tables' automation part (Automation(), typed TitledAutomation()), which the tables' dispatch rows
// call; a table that answers some members otherwise installs its own subclass. It owns the caption,
// whether the table is the active one and whether the host saves on its own; the sample-ID column's
// Auto Fill switch, step and show-repeats setting, the statistics row, the measuring mode, a shown
// cell's stored value, emptying the table and the about box work on the control.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableAutomation.h"

#include <QString>

namespace PhotoTbl {

class CTitledTableCtrl;
struct TitledTableKind;

class ORVEXA_EXPORT CTitledTableAutomation : public CTableAutomation {
public:
    CTitledTableAutomation(CTitledTableCtrl& table, const TitledTableKind& kind, const QString& caption);

    // The sample-ID column's Auto Fill switch and step; a missing column or a memory failure is
    // reported with the member's name.
    BOOL GetAutoFillSelected() override;
    SHORT GetStepValue() override;
    // 1 to 100, as the general pages offer; anything else leaves the step as it is.
    void SetStepValue(SHORT step) override;
    // The Auto Fill switch; before the first measurement the automatic IDs are filled in anew.
    void SetAutoFillSelected(BOOL on) override;
    // The sample-ID column's repetition count.
    virtual SHORT GetRepeatCount();
    // The names of the wavelength columns that are not deleted (VT_EMPTY without one).
    Platform::Com::Variant GetWLColNames() override;

    QString GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Changes the flag and redraws the caption; fires nothing.
    LONG SetTableActive(BOOL active);
    BOOL GetTableActive() const { return m_active; }
    // The caption and, while the table is active, its active mark: the text of the caption strip.
    QString TitleText() const;
    // While the host saves on its own, the table's save asks no question.
    LONG AutoSaving(BOOL on);
    BOOL IsAutoSaving() const { return m_autoSaving; }
    // Whether a sample's repeats are shown: the sample-ID column's setting, which the table takes.
    BOOL GetShowRepeatsMember();
    void SetShowRepeatsMember(BOOL show);
    // The statistics row after each average: 0 none, 1 an SD row, 2 an SEM row.
    SHORT GetStandardDistribution() const;
    void SetStandardDistribution(SHORT value);
    // How the instrument reads the table's samples (the entry state's mode).
    SHORT GetMeasuringMode() const;
    void SetMeasuringMode(SHORT mode);
    // A shown column's value in a shown sample's row, as the column stores it (wavelength columns
    // with the blanks applied); empty for anything else.
    Platform::Com::Variant GetDataInAscii(const QString& sampleId, const QString& column);
    // Empties the table (rows, columns, row counters, measurement, calibration), makes the grid
    // again and tells the settings page.
    void ClearTable();
    // The about box: the caption over the table's type name and its version, unless the kind has
    // fixed texts.
    void AboutBox();

protected:
    // What follows a step the table took: its pages hear of it and the table is modified.
    virtual void StepValueTaken();
    // What follows a change of the Auto Fill switch (refilled: the automatic IDs were filled in
    // anew): the table content is modified.
    virtual void AutoFillTaken(bool refilled);

private:
    CTitledTableCtrl& m_table;
    const TitledTableKind& m_kind;
    QString m_caption;
    BOOL m_active = FALSE;
    BOOL m_autoSaving = FALSE;
};

} // namespace PhotoTbl
