// The decimal-places pages of the settings sheet: "Decimals (Time)" for the time-course graph and
// the main table with its companions, "Decimals (Enz)" for the enzyme graph and the enzyme table.
// Each value is a whole number from 1 to 5, typed into a digits-only box with up-down arrows,
// kept in the registry under Settings\TmcDecimal or Settings\EnzymeDecimal, one item per value.
//
// CDecPtsTask: the undo step of a change of decimal places made through the sheet. Undo puts the
// places of the sheet's snapshot back into the pages and refreshes the views, Redo the new ones;
// neither writes the registry (the pages write their values when they are destroyed).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>

#include <memory>
#include <vector>

class QLineEdit;

namespace Kinetics {

class CKineticsDoc;

// One decimal value of a page.
class CDecimalSupportObj {
public:
    int* value = nullptr; // the page's member
    int saved = 0;        // the snapshot
    int spinId = 0;
    int editId = 0;
    int registryValue = 0; // 24 EnzymeDecimal, 25 TmcDecimal
    int registryItem = 0;
    int defaultValue = 4;
    int minimum = 1;
    int maximum = 5;
};

class CBaseDecimalPage : public CCSHelpPPG {
    Q_OBJECT
public:
    // One row of a page: its group, label, edit, spin, registry item and help id.
    struct Row {
        int group; // 0 the first group box, 1 the second
        int editId;
        int spinId;
        int registryItem;
        UINT helpId;
    };

    CBaseDecimalPage(UINT dialogId, const Row* rows, int rowCount, const int* checkOrder, int* values);
    ~CBaseDecimalPage() override;

    // The document, then one item per row in the row order, with the page's registry value.
    virtual void Initialize(CKineticsDoc* document) = 0;

    BOOL AddDecimalItem(int spinId, int* value, int registryValue, int registryItem, int defaultValue,
                        int minimum, int maximum);
    void SetDocument(CKineticsDoc* document) { m_pDoc = document; }
    void LoadFromRegistry();
    void SaveToRegistry() const;
    // TRUE: the current values become the snapshot; FALSE: the snapshot becomes current.
    void Snapshot(BOOL save);
    BOOL IsChanged() const;
    // FALSE for a negative count; else min(count, items) values in item order, TRUE.
    BOOL GetValues(int count, int* out) const;
    BOOL SetValues(int count, const int* in);
    BOOL GetSavedValues(int count, int* out) const;
    int ItemCount() const { return int(m_items.size()); }

    BOOL IsModified() const { return m_bModified; }
    void SetDecimalsModified(BOOL modified) { m_bModified = modified; }
    QLineEdit* edit(int editId) const;

    BOOL OnSetActive() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void InitializeItems(CKineticsDoc* document, int registryValue);

private:
    const Row* m_rows;
    int m_nRows;
    const int* m_checkOrder;
    int* m_values;
    std::vector<std::unique_ptr<CDecimalSupportObj>> m_items;
    BOOL m_bModified = FALSE;
    CKineticsDoc* m_pDoc = nullptr;
};

// "Decimals (Enz)": X and Y axes, [S], Km, v, Vmax, inhibitor, KI, slope and n, r2, K.
class CDecimalEnzyme : public CBaseDecimalPage {
    Q_OBJECT
public:
    static constexpr int kCount = 11;
    CDecimalEnzyme();
    void Initialize(CKineticsDoc* document) override;

    int m_values[kCount] = {};
};

// "Decimals (Time)": X and Y axes, activity, mAbs/min, factors, wavelength, SD.
class CDecimalTimeCrs : public CBaseDecimalPage {
    Q_OBJECT
public:
    static constexpr int kCount = 7;
    CDecimalTimeCrs();
    void Initialize(CKineticsDoc* document) override;

    int m_values[kCount] = {};
};

class CDecPtsTask final : public TevUtil::CTevUndoRedoTask {
public:
    explicit CDecPtsTask(const QString& description);

    // Takes the new and the saved places from the document's settings sheet; FALSE without a
    // sheet or when its pages cannot give them.
    BOOL Init(CKineticsDoc* document);
    HRESULT Undo() override;
    HRESULT Redo() override;

private:
    HRESULT apply(const std::vector<int>& time, const std::vector<int>& enzyme);

    QPointer<CKineticsDoc> m_pDoc; // the document may close while the task waits in the lists
    std::vector<int> m_savedTime, m_savedEnzyme, m_newTime, m_newEnzyme;
};

} // namespace Kinetics
