// CTmcFileManager: the file manager of a document's time courses in kinetics files. It passes
// every load, rename, removal and show/hide change on to the document, counts the analysis
// controls' unsaved results as changes of the file, writes those results and the document's time
// unit into the data sets before a save, and answers the activity selection dialog.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"

namespace Kinetics {

// What the time-course manager tells and asks its document.
class CTmcFileOwner {
public:
    virtual ~CTmcFileOwner();
    // The document's time unit (0 seconds, 1 minutes, 2 hours).
    virtual int GetTimeUnit() const = 0;
    // The hosted analysis control of that kind (peak finder, point finder, area meter); null
    // when it is not there.
    virtual ComPtr<IOcxData> GetAnalysisControl(AnalysisKind kind) const = 0;
    // A data set a load brought in, for the document's controls and tables; false aborts the load.
    virtual bool LoadTmcDataSet(const QString& packedName) = 0;
    // FALSE when a place that shows the data set refused (the ones before keep the change).
    virtual BOOL RenameTmcDataSet(const QString& oldName, const QString& newName, const QString& history) = 0;
    // Before the data set leaves memory: every place that holds its arrays lets go of them.
    virtual BOOL RemoveTmcDataSet(const QString& packedName) = 0;
    // Once after a removal, with the data set still active (empty: none).
    virtual void TmcRemoveFinished(const QString& activeName) = 0;
    virtual void ApplyShowHide(const QString& packedName, int shown) = 0;
    virtual BOOL AddTmcHistoryText(const QString& packedName, const QString& text) = 0;
};

class CTmcFileManager : public CBaseFileManager, public CKuiSelectActivityDataCB {
public:
    CTmcFileManager();
    ~CTmcFileManager() override;

    void SetTmcOwner(CTmcFileOwner* owner) { m_pTmcOwner = owner; }

    // The common rule, then the analysis controls' objects of the file's data sets (a dirty one
    // counts); the answer becomes the file's own flag.
    BOOL IsFileModified(const QString& file) const override;

    BOOL AddHistoryText(const QString& packedName, const QString& text) override;
    void OnDataSetRenamed(const QString& oldName, const QString& newName,
                          const QString& historyText) override;
    void OnDataSetRemoved(const QString& packedName) override;
    void OnRemoveFinished() override;
    // Applies the data set's show flag in the document; FALSE without document or data set.
    BOOL ShowHideChanged(const QString& packedName);
    void OnShowHideChanged(const QString& packedName) override { ShowHideChanged(packedName); }
    // Throws a file exception when the document does not take the data set.
    void OnDataSetLoaded(const QString& packedName) override;
    // Each data set of the file records the document's time unit and the analysis controls'
    // objects of it. Always TRUE.
    BOOL PrepareFileSave(const QString& file) override;

    // The activity lines of a data set ("******" without a valid activity); FALSE when it is
    // missing.
    BOOL FillActivityText(const QString& packedName, QTextEdit* edit);

    // CKuiCB
    HRESULT GetDatasetEnumerator(IUnknown** out) override;
    bool IncludeDataset(const QString& canonicalName) override;
    bool UseShortFilenames() override { return false; }
    // CKuiSelectActivityDataCB
    bool FillActivityInfo(const QString& dataset, QTextEdit* edit) override
    {
        return FillActivityText(dataset, edit);
    }
    bool FillMethodByUnknown(const QString& dataset, IUnknown* methodView) override;
    bool FillMethodByWindow(const QString&, QWidget*) override { return false; }
    bool FillMethodByDialog(const QString&, CKuiSelectActivityData*) override { return false; }

private:
    CTmcElementData* timeCourse(const QString& packedName) const;

    CTmcFileOwner* m_pTmcOwner = nullptr;
};

// The analysis control's object for a data set stored into the holder (emptied first); TRUE
// when stored.
BOOL StoreAnalysisResults(IOcxData* control, const QString& packedName, Spectrum::CMemoryStorage& holder);

} // namespace Kinetics
