// A table control with a caption strip above its grid: the strip's layout and drawing and
// activation by a press on the strip. The caption, whether the table is the active one and the other
// automation members every titled table answers alike are its part TitledAutomation()'s; its sample
// rows are TitledRows(). It installs the titled forms of three framework parts: the repeat rows
// (average comments in its kind's words), the row sequence (no new entry row while a host holds
// the take-over) and the presentation (its pages' reload property and TableActive).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableSamples.h"

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace PhotoTbl {

class CCellPositions;
class CColumnNode;
class CSampleIDColNode;

class CTitledTableCtrl;

// A table's own dispatch members, answered before the framework's; frameworkMembers false: instead
// of them (ids the table does not hold reach only the control base's stock properties, and names it
// does not know none).
struct OwnDispatch {
    using Holds = bool (*)(DISPID id);
    using Invoke = HRESULT (*)(CTitledTableCtrl& table, DISPID id, WORD flags, DISPPARAMS* params,
                               VARIANT* result);
    using IdsOfNames = HRESULT (*)(const OLECHAR* const* names, UINT count, DISPID* ids);
    Holds holds = nullptr;
    Invoke invoke = nullptr;
    IdsOfNames idsOfNames = nullptr;
    bool frameworkMembers = true;
};

// The members of Table::ownDispatchTable().
template <class Table> OwnDispatch ownDispatchOf(bool frameworkMembers)
{
    return {[](DISPID id) { return Table::ownDispatchTable().contains(id); },
            [](CTitledTableCtrl& table, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
                return Table::ownDispatchTable().Invoke(static_cast<Table&>(table), id, flags, params,
                                                        result);
            },
            [](const OLECHAR* const* names, UINT count, DISPID* ids) {
                return Table::ownDispatchTable().GetIDsOfNames(names, count, ids);
            },
            frameworkMembers};
}

// Where the titled tables differ in what they share: what a table words in its own texts (its
// row types either way, the type of a repeat row and of a new row without repeats, with repeats a
// new row being a repeat; the text of a message it shows), whether its printout leaves out the
// grid's header row, and whether the security system knows it by its type name (else by none);
// its names, pages and library record.
struct TitledTableKind {
    // What shows that the table has its method, without which no sample ID is taken.
    enum class MethodMark { CurveColumn, CalibrationName, CalibrationData };

    TableTextFn text;
    TableTextFn messageText;
    std::span<const SampleTypeText> types;
    UINT repeatType;
    UINT newRowType;
    bool printsBelowHeaderRow;
    bool securedByTypeName;
    // The type name and the text after an active table's caption, in text.
    UINT typeName;
    UINT activeMark;
    // The type name in the table's language.
    QString TypeName() const { return text(typeName); }
    // What a failing member's report names before the member ("StdCtl: GetStepValue().").
    const char* failureOwner;
    // The bound property through which the table's settings page learns of a change.
    DISPID settingsPage;
    // The property every page reloads on when the table tells its pages; none: they are not told.
    std::optional<DISPID> pagesChanged;
    // The property pages, null-terminated.
    const GUID* const* pages;
    // One record for the whole library, as every control of it shares one help file.
    TevOcx::CTevControlModule* module;
    // An average row's comment: the text before its count (0: the framework's comment) and the
    // word after it (samplesText(samples)).
    UINT averageOfPreceding = 0;
    TableTextFn samplesText = nullptr;
    UINT samples = 0;
    // An about box of fixed texts (UTF-8); none: the caption over the type name and version.
    const char* aboutCaption = nullptr;
    const char* aboutText = nullptr;
    // A typed sample ID's faults of form in the table's words, the message while the table has no
    // method, and what shows the method.
    SampleIdMessages sampleIdMessages{};
    UINT noMethod = 0;
    MethodMark methodMark = MethodMark::CurveColumn;
    // The words of its history lines.
    HistoryTexts history{};
    // Its own dispatch members.
    OwnDispatch ownMembers{};
};

class ORVEXA_EXPORT CTitledTableCtrl : public CPhotoTblCtrl {
    Q_OBJECT
public:
    ~CTitledTableCtrl() override;

    // The automation members every titled table answers alike, with the caption and the active
    // flag (TitledTableAutomation.h).
    CTitledTableAutomation& TitledAutomation() { return m_titledAutomation; }
    // The type name names the table to its host and in its property frame.
    QString GetControlName() override { return m_kind.TypeName(); }
    QString GetPropertiesObjectName() override { return m_kind.TypeName(); }

    // The table's own dispatch members, then (where its kind says so) the framework's.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);

    // The sample-ID column's Auto Fill switch, step and repetition count (TitledTableSamples.cpp).
    BOOL GetAutoFillSelected() override;
    SHORT GetStepValue() override;
    SHORT GetRepeatCount();
    // The client area, less the grid's header row where the kind says so; FALSE without a grid.
    BOOL GetPrintRect(TevOcx::CDC& dc, QRect& rect) override;
    void GetSecureObjectName(QString& name) const override;
    // 1 to 100, as the general pages offer; anything else leaves the step as it is.
    void SetStepValue(SHORT step) override;
    // The Auto Fill switch; before the first measurement the automatic IDs are filled in anew.
    void SetAutoFillSelected(BOOL on) override;

    // The row words of the table's kind.
    QString GetSampleTypeText(short type) override;
    short GetSampleTypeFromText(const QString& text) const override;
    QString GetRepeatTypeText() override;
    QString GetNewRowTypeText() override;

    // A typed text: no column, an empty or refused sample ID end here (a refused one with its
    // message); the rest is the table's own check (ValidateTypedEntry).
    BOOL ValidateCellEntry(short row, short col, const QString& text) override;
    // An accepted edit: a sample ID goes to StoreSampleIdEdit, any other cell to StoreCellEdit; a
    // memory failure is reported with the member's name.
    void GetUserEdit(short row, short col, const QString& text, double value) override;

    // The history lines the table sends (TableHistory.h).
    const CTableHistory& History() const { return m_history; }
    void AddHistoryText(int code, const QString& text) override { m_history.SendFrameworkText(code, text); }
    void AddRowHistory(const QString& sampleId, int action) override { m_history.SendRow(sampleId, action); }
    void AddColumnHistory(const QString& name, int action) override { m_history.SendColumn(name, action); }

    // The table's names, pages and library record, from its kind.
    TevOcx::CTevControlModule* GetControlModule() const override { return m_kind.module; }
    const GUID* const* GetRawPropPageIDs() const override { return m_kind.pages; }

    // Tells the settings page (or another page bound to its own property) and marks the table
    // modified.
    void SettingsPageChanged() { PageChanged(m_kind.settingsPage); }
    // A message in the table's words, over the table.
    void ShowTableMessage(UINT id);
    // The table's sample rows (TitledTableSamples.h).
    CTitledSampleRows& TitledRows() { return m_rows; }
    const CTitledSampleRows& TitledRows() const { return m_rows; }
    // A member's work on the sample-ID column. A missing column or a memory failure is reported
    // with the member's name, and the member answers the fallback.
    template <class Work, class R = std::invoke_result_t<Work&, CSampleIDColNode&>>
    R withSampleIds(const char* member, std::type_identity_t<R> fallback, Work work);
    template <class Work> void withSampleIds(const char* member, Work work);

signals:
    void TableActive(bool active);

protected:
    CTitledTableCtrl(short tableKind, const TitledTableKind& kind, std::unique_ptr<CTitleStrip> strip,
                     const QString& caption, QWidget* parent);
    const CTitleStrip& Strip() const { return *m_title; }
    void PageChanged(DISPID pageProperty);
    // The table's content changed: modified, and its storage dirty.
    void tableModified();
    // What follows a step the table took: its pages hear of it and the table is modified.
    virtual void StepValueTaken();
    // What follows a change of the Auto Fill switch (refilled: the automatic IDs were filled in
    // anew): the table content is modified.
    virtual void AutoFillTaken(bool refilled);
    // A new automatic-ID stem typed for the table (its DefaultSampleIDName); an empty name changes
    // nothing. A table that holds samples under another stem (letter case aside) takes the name
    // and renames them by rename(the stem so far) while m_bRenaming is set; then, while
    // instrumentReads(), the next sample to read is set up anew. takeAlways: a table without such
    // samples takes the name as well. The pages hear of it and the table is modified; a missing
    // sample-ID column or a memory failure is reported with the member's name.
    void TakeNewStem(const QString& name, bool takeAlways, const std::function<void(const QString&)>& rename,
                     const std::function<bool()>& instrumentReads);
    // A typed number: false when the text reads as one (value), else the message is shown.
    bool NumberRefused(const QString& text, double& value, UINT message);

    CSampleIDColNode* sampleIdColumn() const;

    // The table's checks of a typed text, after the sample ID's first checks passed.
    virtual BOOL ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text) = 0;
    virtual void StoreSampleIdEdit(short row, const QString& text) = 0;
    virtual void StoreCellEdit(CColumnNode& column, short row, short col, const QString& text,
                               double value) = 0;
    // A new sample at a grid row, as the table starts its rows.
    virtual void AddSampleAtRow(const QString& name, short row) = 0;
    // While an average of blank repeats is written, its means are not reported as readings.
    bool ReportsAverageReading(double mean) const override;
    int GridTopOffset() const override { return m_title->Height(); }
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // A new stem renames the table's automatic IDs.
    BOOL m_bRenaming = FALSE;

private:
    TitledTableKind m_kind;
    void reportMemberFailure(const char* member) const;

    std::unique_ptr<CTitleStrip> m_title;
    CTitledSampleRows m_rows{*this};
    CTableHistory m_history;
    CTitledTableAutomation m_titledAutomation;
};

template <class Work, class R>
R CTitledTableCtrl::withSampleIds(const char* member, std::type_identity_t<R> fallback, Work work)
{
    try {
        if (CSampleIDColNode* ids = sampleIdColumn())
            return work(*ids);
    } catch (const std::bad_alloc&) {
    }
    reportMemberFailure(member);
    return fallback;
}

template <class Work> void CTitledTableCtrl::withSampleIds(const char* member, Work work)
{
    try {
        if (CSampleIDColNode* ids = sampleIdColumn()) {
            work(*ids);
            return;
        }
    } catch (const std::bad_alloc&) {
    }
    reportMemberFailure(member);
}

} // namespace PhotoTbl
