// What a photometric document knows of its file besides its tables: how often it was saved and the
// flags its "Contents" carries.
#pragma once

#include "Platform/Base/WinTypes.h"

struct IStorage;

namespace Photometric {

// The number of times the file was saved, kept in its "NumberofSaved" stream. A Save As to another
// file counts from 1 again while the running count is put aside, and gets it back when the save
// does not happen.
class CSaveCounter {
public:
    long Get() const { return m_nSaveCounter; }
    void Set(long count) { m_nSaveCounter = count; }
    // Nothing counted and nothing aside.
    void Reset() { m_nSaveCounter = m_nKeptSaveCounter = 0; }
    void Start() { m_nSaveCounter = 1; }
    // Puts a running counter aside (unless one is aside already) and starts at 1; the counter.
    long Hold();
    // Puts a kept counter back; the counter.
    long Restore();
    // A save happened: the count goes on and nothing is kept aside.
    void Advance();
    // The counter in the stream; reading makes it the stored value plus one.
    // STG_E_INVALIDPOINTER without a storage, STG_E_READFAULT / STG_E_WRITEFAULT for the stream.
    HRESULT Write(IStorage* storage) const;
    HRESULT Read(IStorage* storage);

private:
    long m_nSaveCounter = 0;
    long m_nKeptSaveCounter = 0;
};

// The file's flags: a template, the overlay (always off after loading), the format version it was
// read in and the table kind it opens with (-1: none).
class CDocumentFileFlags {
public:
    BOOL IsTemplate() const { return m_bTemplate; }
    void SetTemplate(BOOL asTemplate) { m_bTemplate = asTemplate; }
    BOOL IsOverlay() const { return m_bOverlay; }
    void SetOverlay(BOOL overlay) { m_bOverlay = overlay; }
    int GetFileFormatVersion() const { return m_nFileFormatVersion; }
    void SetFileFormatVersion(int version) { m_nFileFormatVersion = version; }
    int GetDefaultTableKind() const { return m_nDefaultTableKind; }
    void SetDefaultTableKind(int kind) { m_nDefaultTableKind = kind; }

private:
    BOOL m_bTemplate = FALSE;
    BOOL m_bOverlay = FALSE;
    int m_nFileFormatVersion = 0;
    int m_nDefaultTableKind = -1;
};

} // namespace Photometric
