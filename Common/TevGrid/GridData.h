// Data sets of the table controls: an ordered list of named row objects, persisted into a
// storage as one contents stream ("DatasetContents") and one stream per row ("Row.00001", ...).
// Table controls derive their rows from CGridData and their sets from CGridDataset.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"

#include <QString>

#include <atomic>
#include <new>
#include <vector>

namespace TevGrid {

class CGXGridCore;
class CGXStyle;

// Turns a COM pointer obtained from a storage back into the object behind it.
struct IBackPointer : IUnknown {
    static constexpr IID iid = makeGuid("{7F09BB40-EF0A-11D0-9DCC-080009EC5D5D}");
    virtual CObject* BackPointer() = 0;
};

// One row. A new row holds one reference for its creator; the last Release deletes it.
class ORVEXA_EXPORT CGridData : public CObject, public IPersistStream, public IBackPointer {
public:
    CGridData() = default;
    CGridData(const CGridData&) = delete;
    CGridData& operator=(const CGridData&) = delete;

    virtual void GetName(QString& name) const { name = RowName(); }
    virtual QString RowName() const = 0;
    virtual bool operator==(const QString& name) const;
    virtual void OnAdded() {}
    // A row class writes the value of one of its fields into a grid cell.
    virtual void UpdateGrid(UINT field, CGXGridCore& grid, DWORD row, DWORD col, DWORD extra);
    // A row class stores an edited cell value into its field and adds to flags the ids of the
    // fields whose cells must be refreshed; FALSE refuses the value.
    virtual int OnChangedField(UINT field, const CGXStyle& style, UINT& flags);
    // A row class writes its class id (rows without one cannot be loaded again).
    virtual void GetClassID(GUID& clsid) const;
    // Row classes call this first, then add their fields.
    void Serialize(CArchive& ar) override;

    operator QString() const { return RowName(); }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    // IPersistStream
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // IBackPointer
    CObject* BackPointer() override { return this; }

    BOOL m_bDirty = FALSE;
    LONG m_nRowTag = 1;

protected:
    ~CGridData() override = default;

private:
    std::atomic<ULONG> m_refs{1};
};

class ORVEXA_EXPORT CGridDataset : public CObject, public IPersistStorage, public IBackPointer {
public:
    enum AddResult { added = 0, replaced = 1, failed = 2 };
    using Rows = std::vector<CGridData*>;
    using Iterator = Rows::iterator;
    using ConstIterator = Rows::const_iterator;
    static constexpr DWORD npos = 0xFFFFFFFF;

    CGridDataset() = default;
    CGridDataset(const CGridDataset&) = delete;
    CGridDataset& operator=(const CGridDataset&) = delete;

    virtual QString Name() const { return m_strName; }
    virtual DWORD RowCount() const { return DWORD(m_rows.size()); }
    virtual bool Dirty() const { return m_bDirty; }
    virtual void SetDirty() { m_bDirty = true; }
    virtual void SetName(const QString& name);
    // Takes over the caller's reference to row, unless it fails (then the caller releases it).
    virtual AddResult AddData(CGridData* row);
    // Rows first to last (grid row numbers) go in front of the row that had the number before;
    // a target beyond the end appends.
    virtual void MoveRows(DWORD first, DWORD last, DWORD before);
    // The row names (all rows, or the listed grid rows) as a SAFEARRAY of BSTR.
    virtual BOOL GetListOfRows(VARIANT* out, const std::vector<DWORD>* rows) const;
    virtual void RemoveAll();
    virtual BOOL Remove(DWORD row);
    virtual BOOL Remove(const QString& name);
    virtual BOOL GetInterface(const QString& name, REFIID iid, IUnknown** out);
    virtual BOOL GetInterface(REFIID iid, IUnknown** out);
    virtual BOOL RemoveHelper(Iterator position);
    virtual void OnResetState() { m_bDirty = false; }
    // Where a new row goes (the base: the end).
    virtual Iterator AddDataWhere() { return m_rows.end(); }
    virtual void GetContentsStreamName(QString& name) const;
    virtual void GetRowStreamName(UINT index, QString& name) const;
    virtual UINT SerializeDataset(CArchive& ar);
    virtual HRESULT GetDatasetClassID(CLSID* clsid) = 0;
    virtual HRESULT SaveHelper(IStorage* parent, const QString& name);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    // IPersistStorage
    HRESULT GetClassID(CLSID* clsid) override { return clsid ? GetDatasetClassID(clsid) : E_POINTER; }
    HRESULT IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage*) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
    // IBackPointer
    CObject* BackPointer() override { return this; }

    // Creates the set that the (sub-)storage names by its class id and loads it; the caller owns
    // the reference in *out.
    static HRESULT LoadHelper(IStorage* parent, const QString& name, CGridDataset** out);

    CGridData* DataByName(const QString& name);
    const CGridData* DataByName(const QString& name) const;
    CGridData* DataByIndex(DWORD index);
    const CGridData* DataByIndex(DWORD index) const;
    CGridData* DataByRow(DWORD row);
    const CGridData* DataByRow(DWORD row) const;
    DWORD RowByName(const QString& name) const;
    DWORD RowByIndex(DWORD index) const { return index + m_nFirstRow; }
    DWORD RowByIt(ConstIterator position) const;
    Iterator ItByName(const QString& name);
    Iterator ItByIndex(DWORD index);
    Iterator ItByRow(DWORD row);
    ConstIterator ItByName(const QString& name) const;
    ConstIterator ItByRow(DWORD row) const;
    ConstIterator End() const { return m_rows.end(); }
    operator QString() const { return Name(); }

    // The rows that the last Load could not read (missing or damaged row streams): they are left
    // out, instead of failing the whole set, and reported here and in the log. The list holds the
    // first 1000 stream numbers (1-based); the count is complete.
    const std::vector<UINT>& LostRows() const { return m_lostRows; }
    DWORD LostRowCount() const { return m_lostRowCount; }
    static constexpr size_t kLostRowsListed = 1000;

    bool m_bDirty = false;
    QString m_strName;
    Rows m_rows;
    DWORD m_nFirstRow = 1;
    LONG m_nSetTag = 1;

protected:
    ~CGridDataset() override;
    virtual void OnFinalRelease();

private:
    // Destroys the row streams numbered firstNumber and above.
    void removeRowStreamsFrom(IStorage* storage, UINT firstNumber) const;

    std::vector<UINT> m_lostRows;
    DWORD m_lostRowCount = 0;
    std::atomic<ULONG> m_refs{1};
};

// A class factory for row and data-set classes (which start with one reference of their own).
template <class T>
using CGridClassFactory = Platform::Com::ClassFactory<T, true>;

// Makes rows or sets of class T creatable by clsid in this process, and loadable from the streams
// and storages that name clsid (CoRevokeClassObject ends the creation).
template <class T> HRESULT RegisterGridClass(REFCLSID clsid, DWORD* cookie)
{
    ComPtr<IClassFactory> factory(new CGridClassFactory<T>);
    const HRESULT hr = CoRegisterClassObject(clsid, factory.get(), cookie);
    if (SUCCEEDED(hr))
        RegisterLoadableClass(clsid);
    return hr;
}

} // namespace TevGrid
