// GUIDs and VARIANTs (numbers, strings, safe arrays and objects that save themselves) in the
// archive form that report files keep, an IStream over an archive, and the reading of run-time
// class records.
//
// Reading trusts nothing in the file: every count and length is checked against the bytes left,
// an array's element size must be the one of its element type, and an object is created from its
// stored class id only when the class is a persistable class of the suite (RegisterArchiveClass,
// or the class key's "Implemented Categories" naming CATID_TevArchivePersistable). Violations
// throw CArchiveException.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"

#include <QStringList>

// The GUID form: Data1, Data2, Data3, Data4 (16 bytes).
ORVEXA_EXPORT CArchive& operator<<(CArchive& ar, const GUID& guid);
ORVEXA_EXPORT CArchive& operator>>(CArchive& ar, GUID& guid);

// The VARIANT record: type word, the three reserved words, then the payload of the type. An
// object (VT_UNKNOWN, VT_DISPATCH) is its class id and what it saves of itself; without an
// object that saves itself, the null class id alone.
ORVEXA_EXPORT CArchive& operator<<(CArchive& ar, const VARIANT& value);
// Clears value, then reads one record into it.
ORVEXA_EXPORT CArchive& operator>>(CArchive& ar, VARIANT& value);

namespace TevUtil {

// The category that a persistable class of the suite names under its class key, so that report
// files may re-create it: CLSID\{...}\Implemented Categories\{CATID_TevArchivePersistable}. The
// list is the platform's list of classes created from files (Platform/Com/Activation.h).
inline constexpr GUID CATID_TevArchivePersistable = CATID_LoadableFromFile;

// Classes of this process that archives may create (besides those the classes hive marks).
ORVEXA_EXPORT void RegisterArchiveClass(REFCLSID clsid);
ORVEXA_EXPORT void UnregisterArchiveClass(REFCLSID clsid);
// Writes the category key of clsid (for a server's registration); FALSE when it cannot.
ORVEXA_EXPORT BOOL MarkArchivePersistable(REFCLSID clsid);
ORVEXA_EXPORT bool IsArchivePersistableClass(REFCLSID clsid);

// The array block of a VARIANT holding a one-dimensional array: element type, count, element
// size, raw elements. Nothing for other VARIANTs or by-reference ones.
ORVEXA_EXPORT void WriteVariantArray(CArchive& ar, const VARIANT& value);
// Reads an array block. Null when the count or the element size is 0; *type (when given) gets
// the element type with VT_ARRAY added.
ORVEXA_EXPORT SAFEARRAY* ReadVariantArray(CArchive& ar, DWORD* type);

// Reads a run-time class record: true with the class name for a new class (names up to 63
// characters), true with the index in tag for a class seen before; false for an object
// reference, a longer name, a short read or an archive that is storing.
ORVEXA_EXPORT bool ReadRuntimeClass(CArchive& ar, QString& name, DWORD& tag);
ORVEXA_EXPORT bool StripRuntimeClass(CArchive& ar);

// An IStream over an archive, so that objects save themselves into the archive's bytes. It is not
// reference counted: it lives as long as the code that made it.
class ORVEXA_EXPORT CArchiveStream : public IStream {
public:
    explicit CArchiveStream(CArchive* archive) : m_pArchive(archive) {}
    CArchiveStream(const CArchiveStream&) = default;
    CArchiveStream& operator=(const CArchiveStream&) = default;
    virtual ~CArchiveStream() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    CArchive* m_pArchive;
};

// Helpers for VARIANTs that hold one-dimensional safe arrays.
class ORVEXA_EXPORT CVariant {
public:
    CVariant() = default;
    CVariant(const CVariant&) = default;
    CVariant& operator=(const CVariant&) = default;

    // VT_ARRAY | VT_R8 (or VT_R4) with the values, lower bound 0; a null array when creation
    // fails. The VARIANT is not cleared first.
    static void CreateSafeArrayVariant(VARIANT& value, const double* values, int count);
    static void CreateSafeArrayVariant(VARIANT& value, const float* values, int count);
    // VT_ARRAY | VT_BSTR with one string per text; an empty list gives VT_EMPTY and FALSE.
    static BOOL CreateSafeArrayVariant(VARIANT& value, const QStringList& texts);
    // For an array of VT_R8 (or VT_R4) elements: a new array of its elements (the caller frees it
    // with delete[]), the VARIANT's array left without elements; the count, or 0.
    static int CreateArrayFromVariant(VARIANT& value, double** out);
    static int CreateArrayFromVariant(VARIANT& value, float** out);
    // Appends the non-null strings of a VT_ARRAY | VT_BSTR value; FALSE for anything else.
    static BOOL CreateCStringArray(const VARIANT& value, QStringList& texts);
    static void Dump(const VARIANT&) {}

private:
    DWORD m_reserved = 0;
};

} // namespace TevUtil
