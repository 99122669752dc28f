// IOcxData: the data interface that the data-handling controls share (the analysis controls, the
// manipulation controls, the activity table and the spectrum graph). Names are UTF-8 canonical
// data-set names (see TevUtil::CDatasetName). Every slot answers an HRESULT, negative on failure.
#pragma once

#include "Platform/Com/Unknown.h"

struct IOcxData : IUnknown {
    static constexpr IID iid = makeGuid("{5DF73EE0-1207-11D0-BFE1-080009A418EF}");
    virtual HRESULT RenameData(const char* oldName, const char* newName) = 0;
    // Adds a data set by reference: the control keeps the two arrays, the count and the
    // measuring mode; the caller keeps them alive until RemoveData (unless FreeDataMemory hands
    // them over). S_OK when added; E_NOTIMPL when the control already holds the name.
    // The activity table differs: it copies the points, so the arrays are the caller's again
    // after the call, and a name it holds gets the new points (S_OK).
    virtual HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) = 0;
    virtual HRESULT RemoveAllData() = 0;
    virtual HRESULT RemoveData(const char* name) = 0;
    // The control's object for a data set; it answers IPersistStorage. A failure result when the
    // control has no such data set.
    virtual HRESULT GetDataSetIUnk(const char* name, IUnknown** out) = 0;
    // The selected data set's name into buffer, always terminated: S_OK, S_FALSE when nothing is
    // selected (empty text) or the name had to be cut; E_INVALIDARG for a null buffer or size 0.
    virtual HRESULT GetSelectedData(char* buffer, UINT size) = 0;
    virtual HRESULT SelectData(const char* name) = 0;
    // TRUE: the control takes over the data set's arrays (allocated with new[]) and frees them
    // itself; FALSE: they are the caller's again.
    virtual HRESULT FreeDataMemory(const char* name, BOOL free) = 0;
    // How the control shows data-set names: a TevUtil::CDatasetName::Format.
    virtual HRESULT SetDataSetNameFormat(SHORT format) = 0;
};

// IOcxDecimal: the decimal places a data-handling control shows for X and Y values. S_OK when
// the control took the count, E_NOTIMPL when it does not support it or refused it.
struct IOcxDecimal : IUnknown {
    static constexpr IID iid = makeGuid("{21146542-3B4E-11D2-AC03-080009DF3676}");
    virtual HRESULT SetXDecimalPoints(SHORT places) = 0;
    virtual HRESULT SetYDecimalPoints(SHORT places) = 0;
};
