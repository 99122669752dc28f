// CMMFileManager: the file manager of one kind of enzyme data sets (Michaelis-Menten, inhibitor
// or Hill) in enzyme files. Its kind follows from the data-set class it is bound to. Loads,
// removals and renames reach the document's enzyme table and views through the owner.
#pragma once

#include "Spectro/Kinetics/Files/Data/FileManager.h"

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
};

class CMMFileManager : public CBaseFileManager {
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

private:
    CEnzymeFileOwner* m_pEnzymeOwner = nullptr;
};

} // namespace Kinetics
