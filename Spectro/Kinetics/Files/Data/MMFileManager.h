// CMMFileManager: the file manager of one kind of enzyme data sets (Michaelis-Menten, inhibitor
// or Hill) in enzyme files. Its kind follows from the data-set class it is bound to. Loads,
// removals and renames reach the document's enzyme table and views through the owner. It answers
// the new data set wizard's questions about its files and data sets.
#pragma once

#include "Spectro/Kinetics/Files/Data/FileManager.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogs.h"

namespace Kinetics {

// What an enzyme manager tells its document; type is the manager's kind (0..2).
class CEnzymeFileOwner {
public:
    virtual ~CEnzymeFileOwner();
    // A data set a load brought in; false aborts the load.
    virtual bool LoadEnzymeDataSet(int type, const QString& packedName) = 0;
    virtual void RenameEnzymeDataSet(int type, const QString& oldName, const QString& newName,
                                     const QString& history) = 0;
    virtual void RemoveEnzymeDataSet(int type, const QString& packedName) = 0;
    // After a removal or a show/hide change.
    virtual void RefreshEnzymeViews() = 0;
    virtual BOOL AddEnzymeHistoryText(int type, const QString& packedName, const QString& text) = 0;
    // The logged-on user; FALSE when there is nobody to ask.
    virtual BOOL GetLoggedOnUser(QString& user, QString& fullName, QString& group) const = 0;
    virtual BOOL IsGLPMode() const = 0;
};

class CMMFileManager : public CBaseFileManager, public CKuiNewDatasetCB {
public:
    CMMFileManager();
    ~CMMFileManager() override;

    void SetEnzymeOwner(CEnzymeFileOwner* owner) { m_pEnzymeOwner = owner; }
    // 0 Michaelis-Menten, 1 inhibitor, 2 Hill, by the data-set class; -1 for any other class.
    int GetEnzymeType() const;

    BOOL AddHistoryText(const QString& packedName, const QString& text) override;
    void OnDataSetRenamed(const QString& oldName, const QString& newName,
                          const QString& historyText) override;
    void OnDataSetRemoved(const QString& packedName) override;
    void OnRemoveFinished() override;
    void OnShowHideChanged(const QString& packedName) override;
    // Throws a file exception when the document does not take the data set.
    void OnDataSetLoaded(const QString& packedName) override;
    // Nothing is prepared.
    BOOL PrepareFileSave(const QString&) override { return TRUE; }

    // CKuiCB
    HRESULT GetDatasetEnumerator(IUnknown** out) override;
    bool IncludeDataset(const QString& canonicalName) override { return HasDataSetName(canonicalName); }
    bool UseShortFilenames() override { return false; }
    // CKuiNewDatasetCB
    // Km, Vmax and r of a fitted plot (0..3); false, outputs untouched, without the data set or fit.
    bool GetKmVmax(const QString& dataset, int plot, double* km, double* vmax, double* r2) override;
    // The logged-on user's full name; true when it is empty, so the wizard lets the analyst be typed.
    bool GetLoggedOnAnalyst(QString* analyst) override;
    bool HasActiveFile() override { return GetSingleFileMode() != 0; }
    // The single target's name in single-file mode; true when there is one.
    bool GetActiveFile(QString* path) override;
    bool HasFile(const QString& path) override { return HasFileName(path); }
    bool HasStorage(const QString& path, const QString& storage) override
    {
        return HasStorageName(path, storage);
    }
    bool IsAnalystRequired() override { return m_pEnzymeOwner && m_pEnzymeOwner->IsGLPMode(); }

private:
    CEnzymeFileOwner* m_pEnzymeOwner = nullptr;
};

} // namespace Kinetics
