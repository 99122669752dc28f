// The parts of the spectrum graph control that answer its other interfaces: IOcxData and
// IScanGraphData (sharing the control's identity), and a data set's object, which persists the
// data set through IPersistStorage.
#pragma once

#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QPointer>

namespace SpectrumGraph {

class CSpectrumGraph::OcxDataPart final : public IOcxData {
public:
    explicit OcxDataPart(CSpectrumGraph* g) : m_g(g) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_g->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_g->AddRef(); }
    ULONG Release() override { return m_g->Release(); }
    HRESULT RenameData(const char* o, const char* n) override
    {
        return m_g->RenameData(o, n) ? S_OK : E_FAIL;
    }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        return m_g->AddDataByReference(name, x, y, count, mode);
    }
    HRESULT RemoveAllData() override
    {
        m_g->RemoveAllData();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override { return m_g->RemoveData(name) ? S_OK : E_FAIL; }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override
    {
        return m_g->GetDataSetIUnk(name, out);
    }
    HRESULT GetSelectedData(char* buffer, UINT size) override;
    HRESULT SelectData(const char* name) override { return m_g->SelectData(name); }
    HRESULT FreeDataMemory(const char* name, BOOL free) override { return m_g->FreeDataMemory(name, free); }
    HRESULT SetDataSetNameFormat(SHORT format) override { return m_g->SetDataSetNameFormat(format); }

private:
    CSpectrumGraph* m_g;
};

class CSpectrumGraph::LivePart final : public IScanGraphData {
public:
    explicit LivePart(CSpectrumGraph* g) : m_g(g) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_g->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_g->AddRef(); }
    ULONG Release() override { return m_g->Release(); }
    HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) override
    {
        return m_g->BeginLiveData(name, points, mode, colour, style) ? S_OK : E_INVALIDARG;
    }
    HRESULT EndLiveData(const char* name) override { return m_g->EndLiveData(name) ? S_OK : E_INVALIDARG; }
    HRESULT AddPoint(const char* name, double x, double y) override
    {
        return m_g->AddPoint(name, x, y) ? S_OK : E_INVALIDARG;
    }

private:
    CSpectrumGraph* m_g;
};

// Keeps the graph by a guarded pointer and the data set by name; once either is gone it answers
// E_UNEXPECTED. Dirty while the data set changed since its state was last saved or loaded (by
// any object of it: a host asks a new object each time).
class CSpectrumGraph::DataSetObject final : public Platform::Com::ComObject<IPersistStorage> {
public:
    DataSetObject(CSpectrumGraph* g, const QString& name) : m_g(g), m_name(name) {}
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL) override;
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    DataSet* target() const { return m_g ? m_g->m_model.find(m_name) : nullptr; }
    QPointer<CSpectrumGraph> m_g;
    QString m_name;
};

} // namespace SpectrumGraph
