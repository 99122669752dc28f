// The base of the data manipulation sheet's pages: each knows its sheet and the sample table (the
// document's wrapper), checks column names against the naming rules and the table, and asks before
// the user leaves it with typed changes that are not in the table yet.
#pragma once

#include "Spectro/Photometric/Method/MethodPropPage.h"

namespace Photometric {

class CPhotoManipSheet;

class CManipulationPropPage : public CPhotoBasePropPage {
    Q_OBJECT
public:
    CManipulationPropPage();
    explicit CManipulationPropPage(UINT templateId);

    void SetTable(CUnknownGrid* table) { m_pSampleGrid = table; }
    CUnknownGrid* table() const { return m_pSampleGrid; }
    // Keeps the sheet when it is a data manipulation sheet, else none.
    void SetSheet(CPropertySheet* sheet);
    CPhotoManipSheet* GetSheet() const { return m_pSheet; }

    // An entry of the page's list was selected. Default: nothing.
    virtual void OnEntrySelected();

    // Whether the sample table has a column of the name (case aside). True also without a table
    // and when its answer is no list of names, so that no name is proposed then.
    bool IsColumnNameInTable(const QString& name);
    // The naming rules: not a pure number, none of the operator characters. A refused name is
    // shown with an OK button; false then.
    bool ValidateColumnName(const QString& name);

    // The base check, then, with typed changes not yet added, the question whether to leave
    // anyway (No stays).
    BOOL OnKillActive() override;
    bool hasPendingChanges() const { return m_bPending; }

protected:
    // The manipulation sheet's texts first.
    QString PageString(UINT id) const override;

    CPhotoManipSheet* m_pSheet = nullptr;
    CUnknownGrid* m_pSampleGrid = nullptr; // the document's
    bool m_bPending = false;               // typed input not yet added
};

} // namespace Photometric
