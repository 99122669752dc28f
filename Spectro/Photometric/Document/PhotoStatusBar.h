// CPhotoStatusBar: the photometer status bar as the photometric document uses it: its texts, and
// its controls, locked while any table holds measured data. The bar comes with the instrument's
// attachment (or from the frame); without one every call does nothing.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Platform/Base/WinTypes.h"

namespace Photometric {

class CPhotoDoc;

class CPhotoStatusBar {
public:
    explicit CPhotoStatusBar(CPhotoDoc& document) : m_doc(document) {}

    void SetPhotometerStatus(ComPtr<IPhotometerStatus> status) { m_pPhotometerStatus = std::move(status); }
    IPhotometerStatus* GetPhotometerStatus() const { return m_pPhotometerStatus.get(); }
    // A text of the module on the photometer status bar; false without the bar.
    bool SetStatusBarText(UINT id);
    void EnableStatusBarControls();
    // Locks the status bar's controls while any table holds measured data.
    void UpdateStatusBarControls();

private:
    // The standards table, the SEP table and (unless importing) the sample table hold measured data.
    BOOL AnyTableHasMeasuredData();

    CPhotoDoc& m_doc;
    ComPtr<IPhotometerStatus> m_pPhotometerStatus;
};

} // namespace Photometric
