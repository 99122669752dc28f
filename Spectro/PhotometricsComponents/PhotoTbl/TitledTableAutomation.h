// CTitledTableAutomation: the automation members every titled table answers alike, the part the
// control holds (TitledAutomation()) and the tables' dispatch rows call. It owns the caption, whether
// the table is the active one and whether the host saves on its own; the sample-ID column's
// show-repeats setting, the statistics row, the measuring mode, a shown cell's
// stored value, emptying the table and the about box work on the control.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QString>

namespace PhotoTbl {

class CTitledTableCtrl;
struct TitledTableKind;

class ORVEXA_EXPORT CTitledTableAutomation {
public:
    CTitledTableAutomation(CTitledTableCtrl& table, const TitledTableKind& kind, const QString& caption)
        : m_table(table), m_kind(kind), m_caption(caption)
    {
    }
    CTitledTableAutomation(const CTitledTableAutomation&) = delete;
    CTitledTableAutomation& operator=(const CTitledTableAutomation&) = delete;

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

private:
    CTitledTableCtrl& m_table;
    const TitledTableKind& m_kind;
    QString m_caption;
    BOOL m_active = FALSE;
    BOOL m_autoSaving = FALSE;
};

} // namespace PhotoTbl
