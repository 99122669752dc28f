// kinedialogs: the dialogs that the kinetics module opens for a new enzyme data set, for the
// choice of activity data and for the properties of enzyme files, and the callback interfaces
// through which each dialog asks its caller everything it shows. Data sets cross as canonical
// data-set names (file, storage and data set; a part may be empty for a file or storage node).
//
// Call InitKineDialogs once before the first dialog. Every dialog runs on the user-interface
// thread; the callbacks are called there, inside DoModal.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

#include <QString>

class QTextEdit;
class QWidget;
class CKuiSelectActivityData;
class CKuiFileProps;

// The language start-up of the library: its language library (or its own texts) joins the
// resource chain; then the tab-index strip's library starts. Answers 1.
extern "C" ORVEXA_EXPORT int InitKineDialogs();

namespace kui {
// The kind of enzyme data set the wizard makes (the enzyme table index).
enum DataType { MichaelisMenten = 0, Inhibitor = 1, Hill = 2 };
} // namespace kui

// What every dialog asks to fill its data tree.
class ORVEXA_EXPORT CKuiCB {
public:
    // A new data-set enumerator (ITevEnumDatasets) for the tree; the dialog hands it on and
    // releases it. A failure leaves the tree empty.
    virtual HRESULT GetDatasetEnumerator(IUnknown** out) = 0;
    // Whether the tree shows the item (canonical name).
    virtual bool IncludeDataset(const QString& canonicalName) = 0;
    // Whether file nodes show names without folders.
    virtual bool UseShortFilenames() = 0;

protected:
    ~CKuiCB() = default;
};

// What the new data set wizard asks of a file manager.
class ORVEXA_EXPORT CKuiNewDatasetCB : public virtual CKuiCB {
public:
    // Fit results of one plot (0 Lineweaver-Burk, 1 Hanes, 2 Woolf, 3 Eadie-Hofstee) of a
    // Michaelis-Menten data set; false when the set or that fit is not available.
    virtual bool GetKmVmax(const QString& dataset, int plot, double* km, double* vmax, double* r2) = 0;
    // Fills the analyst (the logged-on user); true when the analyst may be typed in.
    virtual bool GetLoggedOnAnalyst(QString* analyst) = 0;
    virtual bool HasActiveFile() = 0;
    // The active file's path; true when one was given.
    virtual bool GetActiveFile(QString* path) = 0;
    // Whether the manager holds a file of that path (case-insensitively).
    virtual bool HasFile(const QString& path) = 0;
    // Whether that file holds a storage of that name (case-insensitively).
    virtual bool HasStorage(const QString& path, const QString& storage) = 0;
    // Whether the analyst's name is mandatory.
    virtual bool IsAnalystRequired() = 0;

protected:
    ~CKuiNewDatasetCB() = default;
};

// What the activity selection asks of the time-course file manager. Each fill answers true when
// it filled the control.
class ORVEXA_EXPORT CKuiSelectActivityDataCB : public virtual CKuiCB {
public:
    virtual bool FillActivityInfo(const QString& dataset, QTextEdit* edit) = 0;
    virtual bool FillMethodByUnknown(const QString& dataset, IUnknown* methodView) = 0;
    virtual bool FillMethodByWindow(const QString& dataset, QWidget* methodViewWrapper) = 0;
    // Through CKuiSelectActivityData::AddParagraph calls made while this call runs.
    virtual bool FillMethodByDialog(const QString& dataset, CKuiSelectActivityData* dialog) = 0;

protected:
    ~CKuiSelectActivityDataCB() = default;
};

// What the file properties dialog asks; every change is the caller's to make.
class ORVEXA_EXPORT CKuiFilePropsCB : public virtual CKuiCB {
public:
    virtual bool FillSummary(const QString& dataset, QTextEdit* edit) = 0;
    virtual bool FillHistoryByUnknown(const QString& dataset, IUnknown* history) = 0;
    virtual bool FillHistoryByWindow(const QString& dataset, QWidget* historyWrapper) = 0;
    // Through CKuiFileProps::SetHistoryEvent calls made while this call runs.
    virtual bool FillHistoryByDialog(const QString& dataset, CKuiFileProps* dialog) = 0;
    // 0 time-course files; 1, 2, 3 enzyme files of Michaelis-Menten, inhibitor, Hill data sets.
    virtual void SelectFileType(int type) = 0;
    virtual void SetSingleFile(bool on) = 0;
    virtual bool GetSingleFile() = 0;
    virtual void MakeSingleFile(const QString& file) = 0;
    // True when deleted; reloadTree set when the whole tree must be filled again.
    virtual bool DeleteItem(const QString& name, bool* reloadTree) = 0;
    // Asks for and applies a new name; true with the new canonical name.
    virtual bool RenameItem(const QString& name, QString* newName) = 0;
    virtual void ShowItem(const QString& name, bool show) = 0;

protected:
    ~CKuiFilePropsCB() = default;
};
