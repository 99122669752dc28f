// The inhibitor table: activity rows at one common substrate concentration and varying inhibitor
// concentrations, analysed by the Dixon plot (1/v over [I]) with the Km and Vmax of the
// Michaelis-Menten results the data set was made with (table index 1 of the enzyme analysis
// control). Its header holds the common substrate concentration of the current data set.
#pragma once

#include "Common/TevUI/IntlEdit.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmGridBase.h"
#include "Spectro/KineticsComponents/EnzymeFit/SeededGds.h"
#include "Spectro/KineticsComponents/EnzymeFit/TableWnd.h"

class QPushButton;

namespace EnzymeFit {

// [I], weight, v and 1/v of each row.
class ORVEXA_EXPORT CInhGrid : public CMmGridBase {
    Q_OBJECT
public:
    CInhGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
             QWidget* parent = nullptr);

protected:
    std::span<const NumberColumn> NumberColumns() const override;
};

// The substrate edit: a locale-aware number edit whose key-downs and characters its parent sees
// first (the keystroke filter); what the parent takes goes no further.
class ORVEXA_EXPORT CInhEdit : public CIntlEdit {
    Q_OBJECT
public:
    explicit CInhEdit(QWidget* parent = nullptr);
    // Shows value so that reading it back gives the same value (a value that is not finite: an
    // empty edit).
    void ShowValue(double value);

protected:
    bool event(QEvent* event) override;

private:
    CEditFilter m_filter;
};

class ORVEXA_EXPORT CInhHeader : public CFieldHeader {
    Q_OBJECT
public:
    enum : int { IDC_SUBSTRATE = 210, IDC_APPLY = 228 };
    static constexpr UINT kIcon = 204;
    static constexpr UINT kKmVmaxField = 230;
    static constexpr UINT kTabKey = 0x09; // the filter's key codes
    static constexpr UINT kEnterKey = 0x0D;

    CInhHeader(CTableWndBase* table, CDecimal_callback* decimals, QWidget* parent = nullptr);

    // The value the header holds (1.0 at construction).
    double Substrate() const { return m_value; }
    // Holds and shows value when it differs from the value held.
    void ShowSubstrate(double value);
    // The Apply button: reads the edit; a readable value above 0 that differs from the one held
    // goes to the table.
    void ApplySubstrate();
    // The edit's keystroke filter: Tab moves to Apply, Enter clicks it; both are taken.
    bool OnSubstrateEditKey(EDFILTER& record);

    CInhEdit* Edit() const { return m_edit; }
    QPushButton* ApplyButton() const { return m_apply; }
    QWidget* LastInTabOrder() const override;

protected:
    void addFields(QHBoxLayout* row) override;
    bool event(QEvent* event) override;

private:
    // Reads the edit (saving its data): a text that is not a number or a value not above 0 shows
    // its message, keeps the focus in the edit and fails.
    bool readSubstrate();

    double m_value = CInhGds::kDefaultSubstrate;
    CInhEdit* m_edit = nullptr;
    QPushButton* m_apply = nullptr;
};

class ORVEXA_EXPORT CInhTable : public seeded_table<CInhHeader, CInhGrid, CInhGds> {
    Q_OBJECT
public:
    using seeded_table::seeded_table;

    // The header's edit follows the current data set's common substrate (0 without one).
    void OnCurrentDatasetChanged(CGdsBase* dataset) override;
    // The row as the base gives it, with the data set's common substrate as its [S].
    BOOL GetActivityRow(const QString& name, int index, ActivityValues& out) const override;
    // A value from the header's Apply (0 is ignored): to the current data set, reported.
    void ApplyHeaderSubstrate(double value);
    // Automation's way: to the named data set, not reported; FALSE when it is missing.
    BOOL SetCommonConcentration(const QString& name, double value);
    BOOL GetCommonConcentration(const QString& name, double& value) const;
    // A new common substrate for set (the current one when null): refit, the header and result
    // rows when it is current, the report when asked for, and an undo record.
    void SetCommonSubstrateOf(CInhGds* set, double value, bool report);

protected:
    CLSID DatasetClassId() const override { return CLSID_InhGds; }
};

} // namespace EnzymeFit
