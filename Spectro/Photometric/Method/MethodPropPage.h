// The bases of every page of the photometric method sheet.
//
// CPhotoBasePropPage: the module's property page (context help, no Help button) that owns the
// entries lists on it (CListViewTasks) and hears their selection changes.
//
// CMethodPropPage: a page of the method sheet. It knows its sheet and the three table controls
// (through their wrappers), checks column names against the tables and the naming rules, and
// describes itself for the method text control through ITEVMethodText: a title and a table of
// (label, value) rows, 100 rows unless a page fills more (the table then grows to hold them; the
// method text control reads the table's bounds).
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/ModuleFramework/MethodPageObject.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QStringList>

#include <functional>

class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;

namespace Photometric {

class CMethodEntry;
class CParameterChecking;
class CPhotoMethodSht;
class CStandardGrid;
class CUnknownGrid;
class CSepGrid;

// The controls every method page with an entries list shares.
enum : int { IDC_ENTRIES_LIST = 1174, IDC_REMOVE_BUTTON = 1020 };

// A control's context help id; its label (0: none) shares it.
struct ControlHelp {
    int control, label;
    UINT help;
};
// Gives the page's controls (by id) their help ids.
void SetControlsHelp(QWidget* page, const ControlHelp* help, size_t count);
template <size_t N> void SetControlsHelp(QWidget* page, const ControlHelp (&help)[N])
{
    SetControlsHelp(page, help, N);
}
// The first name that format makes of base and n (1 to 9999) which taken lacks (case aside) and
// isFree (when given) accepts; empty when all are taken.
QString FirstFreeName(const QString& format, const QString& base, const QStringList& taken,
                      const std::function<bool(const QString&)>& isFree = {});
// The first selected item in the list's order (not the order of selecting), or null.
QTreeWidgetItem* FirstSelectedItem(const QTreeWidget* list);
// The list shows the names, one a row from the first, in place of what it showed; quiet is set
// meanwhile, so that the owner ignores the list's selection changes.
void ShowEntryNames(PhotoTbl::CEntriesListCtrl* list, const QStringList& names, bool& quiet);
// The list's selection is cleared with quiet set meanwhile.
void ClearEntrySelection(PhotoTbl::CEntriesListCtrl* list, bool& quiet);
// The entries list with its button (Remove) beside it, at the top.
QHBoxLayout* EntriesRow(QWidget* list, QWidget* button);
// The inputs with their button (Add) beside them, at the top.
QHBoxLayout* InputsRow(QLayout* inputs, QWidget* button);
// A removed entry leaves the list (its row, with quiet set meanwhile so that the page ignores the
// selection change) and the column names; in memory it keeps its name behind the deleted mark.
void DropRemovedEntry(PhotoTbl::CEntriesListCtrl* list, int row, bool& quiet, CMethodEntry& entry,
                      CParameterChecking* columnNames);
// The message id of the table's answer to an equation check that failed: syntax, parenthesis or
// parameter; any other failure counts as a syntax error.
UINT EquationErrorText(HRESULT result);

class CPhotoBasePropPage : public CCSHelpPPG, public PhotoTbl::CListViewTasks {
    Q_OBJECT
public:
    CPhotoBasePropPage();
    explicit CPhotoBasePropPage(UINT templateId);

    // The entries list's selection changed. Default: nothing.
    virtual void OnEntriesItemChanged();
    // Shows the text (the string id's text) with an OK button, then moves the focus to the control
    // (by id: when the page has one).
    void ShowMessageAndFocus(UINT stringId, int controlId);
    void ShowMessageAndFocus(const QString& text, QWidget* control);

protected:
    // The text of one of the page's string ids: the method sheet's texts. A page of another sheet
    // looks in that sheet's texts first.
    virtual QString PageString(UINT id) const;
    // Routes the list's selection changes to OnEntriesItemChanged.
    void WatchEntriesList(PhotoTbl::CEntriesListCtrl* list);

private:
    void showAndFocus(const QString& text, UINT id, QWidget* control);
};

class CMethodPropPage : public CPhotoBasePropPage {
    Q_OBJECT
public:
    // The rows a method text table has unless a page fills more.
    static constexpr LONG kMethodTextRows = 100;

    CMethodPropPage();
    explicit CMethodPropPage(UINT templateId);
    ~CMethodPropPage() override;

    // The page's COM face (ITEVMethodText); no reference added.
    IUnknown* GetControllingUnknown() override;

    // Keeps the sheet when it is a photometric method sheet, else none.
    void SetSheet(CPropertySheet* sheet);
    CPhotoMethodSht* GetSheet() const { return m_pSheet; }
    void SetStandardGrid(CStandardGrid* grid) { m_pStandardGrid = grid; }
    void SetSampleGrid(CUnknownGrid* grid) { m_pSampleGrid = grid; }
    void SetSepGrid(CSepGrid* grid) { m_pSepGrid = grid; }
    CStandardGrid* standardGrid() const { return m_pStandardGrid; }
    CUnknownGrid* sampleGrid() const { return m_pSampleGrid; }
    CSepGrid* sepGrid() const { return m_pSepGrid; }

    // The sheet's wizard flag (false outside a photometric method sheet).
    bool IsWizardMode() const;
    // The page's caption from now on (the tab's text, the wizard's title).
    void SetTitle(const QString& title);

    // Whether a column of the sample table (the standard table without one) has the name, case
    // aside. With neither table, or an answer that is no list of names, the name counts as used.
    bool IsColumnNameUsed(const QString& name);
    // The naming rules: not a pure number, none of the operator characters. A refused name is
    // shown (the caller puts the focus where it belongs); false then.
    bool ValidateColumnName(const QString& name);
    // The standard table's wavelength column names (none without the table).
    void GetStandardWavelengthColumns(QStringList& names);

    // Enabling a control that has the focus away moves the focus to the next control first.
    void EnableDlgItem(int controlId, bool enable);
    void ShowDlgItem(int controlId, bool show);
    void DisableRemoveButton() { EnableDlgItem(IDC_REMOVE_BUTTON, false); }

    // After OK: a method with wavelengths whose tables lack calibration data becomes raw data (the
    // wavelengths go into the tables); raw data and K-factor methods read samples as they read
    // standards while the standards' side is active.
    void OnOK() override;

    // ITEVMethodText. GetTitle: E_NOTIMPL (buffer untouched) for a page without a title; a null
    // buffer or a size below 1 answers E_POINTER and nothing is written. GetText: E_INVALIDARG for
    // null; E_NOTIMPL (the VARIANT empty) for a page without a text.
    HRESULT GetTitle(char* buffer, int size);
    HRESULT GetText(VARIANT* table);

    // Fills a row of a method text table, growing the table when the row lies beyond it.
    static BOOL SetTextRow(CPropPageSafeArray& table, LONG row, const QString& label, const QString& value);

protected:
    virtual BOOL GetMethodTitle(QString& title);
    virtual BOOL GetMethodText(CPropPageSafeArray& table);

    CPhotoMethodSht* m_pSheet = nullptr;
    CStandardGrid* m_pStandardGrid = nullptr; // the document's
    CUnknownGrid* m_pSampleGrid = nullptr;
    CSepGrid* m_pSepGrid = nullptr;

private:
    using Face = Spectrum::CMethodPageObject<CMethodPropPage>;
    Spectrum::CMethodPageFace<Face> m_face{this};
};

} // namespace Photometric
