// A table control with a caption strip above its grid: the strip's layout and drawing and
// activation by a press on the strip. The caption, whether the table is the active one and the other
// automation members every titled table answers alike are its part TitledAutomation()'s; its sample
// rows are TitledRows(). Its typed entry is a CTitledUserEntry (TitledUserEntry.h) that each titled
// table subclasses and installs; its words (CTitledTableWords) and history lines
// (CTitledTableHistory) are those of its kind, and a table may install a subclass of either. It
// installs the titled forms of three more framework parts: the repeat rows (average comments in
// its kind's words), the row sequence (no new entry row while a host holds the take-over) and the
// presentation (its pages' reload property and TableActive).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleTypeTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableSamples.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledUserEntry.h"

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

// The row words and names of a titled table, from its kind.
class ORVEXA_EXPORT CTitledTableWords : public CTableWords {
public:
    CTitledTableWords(CPhotoTblCtrl& table, const TitledTableKind& kind) : CTableWords(table), m_kind(kind) {}

    QString GetSampleTypeText(short type) override;
    short GetSampleTypeFromText(const QString& text) const override;
    QString GetRepeatTypeText() override;
    QString GetNewRowTypeText() override;
    // The type name names the table to its host and in its property frame.
    QString GetControlName() override { return m_kind.TypeName(); }
    QString GetPropertiesObjectName() override { return m_kind.TypeName(); }

private:
    const TitledTableKind& m_kind;
};

class ORVEXA_EXPORT CTitledTableCtrl : public CPhotoTblCtrl {
    Q_OBJECT
public:
    ~CTitledTableCtrl() override;

    // The automation members every titled table answers alike, with the caption and the active
    // flag (TitledTableAutomation.h): the automation part, typed.
    CTitledTableAutomation& TitledAutomation() { return *m_titledAutomation; }

    // The table's own dispatch members, then (where its kind says so) the framework's.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);

    // The sample-ID column's repetition count (TitledTableSamples.cpp).
    // The client area, less the grid's header row where the kind says so; FALSE without a grid.
    BOOL GetPrintRect(TevOcx::CDC& dc, QRect& rect) override;
    void GetSecureObjectName(QString& name) const override;

    // What the table is, its texts and messages (its typed entry checks a sample ID by them).
    const TitledTableKind& Kind() const { return m_kind; }

    // The history lines the table sends (TableHistory.h), as the titled part it installed.
    CTitledTableHistory& History() { return *m_titledHistory; }
    const CTitledTableHistory& History() const { return *m_titledHistory; }

    // The table's names, pages and library record, from its kind.
    TevOcx::CTevControlModule* GetControlModule() const override { return m_kind.module; }
    const GUID* const* GetRawPropPageIDs() const override { return m_kind.pages; }

    // Tells the settings page (or another page bound to its own property) and marks the table
    // modified.
    void SettingsPageChanged() { PageChanged(m_kind.settingsPage); }
    // The table's content changed: modified, and its storage dirty.
    void tableModified();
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
    // A table's own history lines, a titled part still (so History() stays typed).
    void SetHistory(std::unique_ptr<CTitledTableHistory> part)
    {
        m_titledHistory = part.get();
        Parts().history = std::move(part);
    }
    void PageChanged(DISPID pageProperty);
    // A table's own automation part, installed in its constructor (it replaces the titled one).
    void SetTitledAutomation(std::unique_ptr<CTitledTableAutomation> part)
    {
        m_titledAutomation = part.get();
        Parts().automation = std::move(part);
    }
    // A new automatic-ID stem typed for the table (its DefaultSampleIDName); an empty name changes
    // nothing. A table that holds samples under another stem (letter case aside) takes the name
    // and renames them by rename(the stem so far) while m_bRenaming is set; then, while
    // instrumentReads(), the next sample to read is set up anew. takeAlways: a table without such
    // samples takes the name as well. The pages hear of it and the table is modified; a missing
    // sample-ID column or a memory failure is reported with the member's name.
    void TakeNewStem(const QString& name, bool takeAlways, const std::function<void(const QString&)>& rename,
                     const std::function<bool()>& instrumentReads);

    CSampleIDColNode* sampleIdColumn() const;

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
    CTitledTableHistory* m_titledHistory = nullptr;
    CTitledTableAutomation* m_titledAutomation = nullptr;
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
