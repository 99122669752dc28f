// CAcDataPersist: the IPersistStorage of one area meter data set (its regions in the stream
// "AreaMeterRegions"). The control owns the data set; a host that asks for it gets a counted
// reference to this object, which the data set detaches when it goes: its methods then answer
// E_UNEXPECTED.
#pragma once

#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumComponents/AreaMeter/RegionStore.h"

namespace AreaMeter {

class CAcDataObj;

// What a data set's storage needs of the control that holds it.
class AcDataHost {
public:
    virtual ~AcDataHost() = default;
    virtual ColumnWidths GetColumnWidths() const = 0;
    // Puts loaded regions (and the widths, settings and counter stored with them) in place of the
    // data set's own.
    virtual void TakeStoredRegions(CAcDataObj& set, StoredRegions&& stored) = 0;
};

class ORVEXA_EXPORT CAcDataPersist final : public Platform::Com::ComObject<IPersistStorage> {
public:
    CAcDataPersist(CAcDataObj& set, AcDataHost& host) : m_set(&set), m_host(&host) {}
    void Detach()
    {
        m_set = nullptr;
        m_host = nullptr;
    }

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    // Reads the whole stream before anything changes: a failure leaves the regions as they were.
    // A damaged stream is reported (naming it) and gives E_FAIL.
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;

    // Reads the stream into stored without touching the data set (a control's load of all its
    // data sets reads every one before it replaces any). FAILED when it does not read; *error then
    // names the damage when there is one to report.
    static HRESULT Read(IStorage* storage, StoredRegions& stored, QString* error);

private:
    enum class State { Uninitialised, Normal, NoScribble, HandsOff };
    CAcDataObj* m_set;
    AcDataHost* m_host;
    State m_state = State::Uninitialised;
};

} // namespace AreaMeter
