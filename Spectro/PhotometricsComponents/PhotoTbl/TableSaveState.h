// CTableSaveState: what a table knows of its storage between a load and a save: the persistence
// state and the host's storage it holds, the dirty flag, the template flags of the next write and
// what a write puts aside, the running numbers of a template write, and what the last load read
// (version, configuration, rows). The control's storage operations (TableStorage.cpp,
// StorageHooks.cpp, TemplateRows.cpp) work on it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <utility>
#include <vector>

namespace PhotoTbl {

class ORVEXA_EXPORT CTableSaveState {
public:
    BOOL GetModifiedDuringLoad() const { return m_bModifiedDuringLoad; }
    void SetModifiedDuringLoad(BOOL on) { m_bModifiedDuringLoad = on; }
    LONG GetTemplateMode() const { return m_nTemplateMode; }
    // (sample ID, running number) of the template write under way.
    const std::vector<std::pair<QString, int>>& DuplicateList() const { return m_duplicates; }
    void ClearDuplicateList() { m_duplicates.clear(); }
    void SetSilentSaveConfirmation(BOOL on) { m_bSilentSave = on; }
    int GetStorageState() const { return m_nStorageState; }
    void SetStorageState(int state) { m_nStorageState = state; }
    IStorage* GetHeldStorage() const { return m_pHeldStorage; }
    void SetHeldStorage(IStorage* storage) { m_pHeldStorage = storage; }
    BOOL GetDirtyFlag() const { return m_bDirty; }
    void SetDirtyFlag(BOOL on) { m_bDirty = on; }
    BOOL DontSerializeFont() const { return m_bDontSerializeFont; }
    BOOL IsSaveAsTemplate() const { return m_bSaveAsTemplate; }
    void SetSaveAsTemplate(BOOL on) { m_bSaveAsTemplate = on; }
    BOOL IsSaveSampleIds() const { return m_bSaveSampleIds; }
    void SetSaveSampleIds(BOOL on) { m_bSaveSampleIds = on; }
    BOOL GLPStatusFlag() const { return m_bGLPStatus; }

    // The record's fields: its owner's operations read and write them.
    LONG m_nTemplateMode = -1;
    BOOL m_bSilentSave = FALSE;
    BOOL m_bDontSerializeFont = FALSE;
    DWORD m_dwPersistVersion = 0x10000;
    std::vector<std::pair<QString, int>> m_duplicates;
    BOOL m_bSaveAsTemplate = FALSE;
    BOOL m_bSaveSampleIds = FALSE;
    BOOL m_bGLPStatus = FALSE;
    LONG m_nVersionRead = 0;
    BOOL m_bModifiedDuringLoad = FALSE;
    BOOL m_bConfigLoaded = FALSE;
    short m_nRowsFromStorage = 1;
    // Put aside around a write.
    struct SavedState {
        LONG marker = -1;
        BYTE held = 0;
        BOOL autoFill = FALSE;
        BOOL haveMeasurement = FALSE;
        BOOL hasRowData = FALSE;
        QString autoFillStart;
    } m_saved;
    // Persistence.
    int m_nStorageState = 0;
    IStorage* m_pHeldStorage = nullptr; // the host's, not referenced
    BOOL m_bDirty = FALSE;
};

} // namespace PhotoTbl
