// CCalDataObj: lets a client keep a copy of a curve control's whole calibration (settings,
// standards, reference sets, line looks) in any storage it chooses, in the sub-storage
// "CalibrationOCX.1". The control owns one and hands out counted references to it; when the
// control goes first, the object's methods answer E_UNEXPECTED.
#pragma once

#include "Platform/Storage/Storage.h"

namespace CurveView {

class CCalCrvBaseCtrl;

class CCalDataObj final : public Platform::Com::ComObject<IPersistStorage> {
public:
    explicit CCalDataObj(CCalCrvBaseCtrl* owner) : m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    // The control marks the object dirty whenever it marks itself modified.
    void SetDirty() { m_dirty = true; }

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    // Accepted in every state; the storage is held only when the calibration was read.
    HRESULT Load(IStorage* storage) override;
    // Into the held storage when sameAsLoad, whatever storage is passed.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;

    enum class State { Uninitialised, Normal, NoScribble, HandsOff };
    State state() const { return m_state; }
    IStorage* heldStorage() const { return m_storage.get(); }

private:
    CCalCrvBaseCtrl* m_owner;
    State m_state = State::Uninitialised;
    ComPtr<IStorage> m_storage;
    bool m_dirty = true;
};

} // namespace CurveView
