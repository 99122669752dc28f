// CTablePresentation: what a table tells its host about itself beyond its data: that its property
// pages should load their values again, and that it became the active table (by a press into it
// or by the keyboard). The framework tells nothing; the control holds this part (Presentation()),
// and a table with pages and an active caption installs a subclass that overrides these steps.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTablePresentation {
public:
    explicit CTablePresentation(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTablePresentation() = default;
    CTablePresentation(const CTablePresentation&) = delete;
    CTablePresentation& operator=(const CTablePresentation&) = delete;

    virtual void SetTableActiveState(BOOL active) {}
    virtual void NotifyPagesChanged() {}

protected:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
