// CPhotoInstrumentLink: what the photometric document knows of its instrument between commands:
// the instrument's name and the settings kept for it, whether it answers, whether another client
// holds it or it is busy, the start-key repeat, and the cell changer's count and position. The
// reading road and the instrument commands share it through the document (Link()).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <utility>

namespace Photometric {

class CPhotoInstrumentLink {
public:
    // The instrument's name, and the settings kept for it while another instrument was chosen.
    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    ILockBytes* GetSavedSettings() const { return m_pSavedSettings.get(); }
    void SetSavedSettings(ComPtr<ILockBytes> settings) { m_pSavedSettings = std::move(settings); }
    // The kept settings are for this instrument.
    bool HasSettingsFor(const QString& name) const { return name == m_strName && m_pSavedSettings; }

    // Whether the instrument answered the last time it was asked.
    BOOL IsConnected() const { return m_bConnected; }
    void SetConnected(BOOL connected) { m_bConnected = connected; }
    // The instrument no longer answers: it is neither connected nor busy.
    void Lose()
    {
        m_bConnected = FALSE;
        m_bBusy = FALSE;
    }
    // Another client holds the instrument's lock.
    BOOL IsLockedByOther() const { return m_bLockedByOther; }
    void SetLockedByOther(BOOL locked) { m_bLockedByOther = locked; }
    // The instrument works for another client (a scan, a baseline).
    BOOL IsBusy() const { return m_bBusy; }
    void SetBusy(BOOL busy) { m_bBusy = busy; }
    // The instrument's start key starts the next repeat.
    BOOL IsStartKeyRepeat() const { return m_bStartKeyRepeat; }
    void SetStartKeyRepeat(BOOL on) { m_bStartKeyRepeat = on; }

    // The cell changer: the cells in use and the current one (0-based); -1 while unknown.
    int GetCellCount() const { return m_nCellCount; }
    int GetCellPosition() const { return m_nCellPosition; }
    void SetCellCount(int count) { m_nCellCount = count; }
    void SetCellPosition(int position) { m_nCellPosition = position; }
    void ForgetCells()
    {
        m_nCellCount = -1;
        m_nCellPosition = -1;
    }

private:
    QString m_strName;
    ComPtr<ILockBytes> m_pSavedSettings;
    BOOL m_bConnected = TRUE;
    BOOL m_bLockedByOther = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bStartKeyRepeat = FALSE;
    int m_nCellCount = -1;
    int m_nCellPosition = -1;
};

} // namespace Photometric
