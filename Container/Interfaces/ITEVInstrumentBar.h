// The instrument bar: the instruments of the machine, the current one and its lock.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Runtime.h"

class QWidget;

// The bar's own results, passed through the glue to the modules unchanged.
constexpr HRESULT TEV_E_INSTRUMENT_LOCKED = HRESULT(0x80040200); // locked by another client
constexpr HRESULT TEV_E_INSTRUMENT_NOT_LOCKED = HRESULT(0x80040201);
constexpr HRESULT TEV_E_NO_INSTRUMENT = HRESULT(0x80040202); // no such (or no current) instrument
constexpr HRESULT TEV_E_WRONG_COOKIE = HRESULT(0x80040203);

// The cookie of the suite's observers (the instrument history and the photometer status bar):
// GetCurrentInstrumentWithLock grants the current instrument to it whether or not the instrument
// is locked. The bar's lock counter never hands it out.
constexpr DWORD TEV_MASTER_COOKIE = 0xFFFFFFFFu;

// Buffer size that callers give for instrument names.
constexpr int TEV_INSTRUMENT_NAME_SIZE = 256;

// Notifications of the bar to its clients.
struct ITEVInstrumentBarSink : IUnknown {
    static constexpr IID iid = makeGuid("{BE88D461-BA51-11D0-ACA7-444553540000}");
    // S_OK lets the bar change the current instrument; anything else vetoes it.
    virtual HRESULT CanChangeInstrument() = 0;
    virtual HRESULT OnInstrumentChanged() = 0;
    virtual HRESULT OnInstrumentAdded(const char* name) = 0;
    virtual HRESULT OnInstrumentRemoved(const char* name) = 0;
    virtual HRESULT OnInstrumentUpdated() = 0;
};

// Names are UTF-8 and compare without regard to case. Name buffers receive at most size bytes
// with the terminating zero.
struct ITEVInstrumentBar : IUnknown {
    static constexpr IID iid = makeGuid("{06412160-B9D8-11D0-A552-66D5A8000000}");
    virtual HRESULT GetCurrentInstrument(IUnknown** instrument, char* name, int size) = 0;
    virtual HRESULT SelectInstrument(const char* name) = 0;
    virtual HRESULT AddInstrument(QWidget* parent) = 0;
    virtual HRESULT RemoveInstrument(QWidget* parent) = 0;
    virtual HRESULT EnumInstruments(REFIID iid, IEnumUnknown** out) = 0;
    virtual HRESULT Advise(ITEVInstrumentBarSink* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT LockInstrument(const char* name, DWORD* cookie) = 0;
    virtual HRESULT UnlockInstrument(const char* name, DWORD cookie) = 0;
    virtual HRESULT IsVisible() = 0;
    virtual HRESULT Show(BOOL show) = 0;
    virtual HRESULT GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name,
                                                 int size) = 0;
    virtual HRESULT GetInstrument(const char* name, IUnknown** instrument) = 0;
    // type: the instrument's model text. serialNumbers receives a one-dimensional array of BSTR
    // (VT_ARRAY | VT_BSTR) holding label and number of each item in turn: label 1, number 1,
    // label 2, number 2, ...
    virtual HRESULT GetInstrumentInfo(const char* name, char* type, int size, VARIANT* serialNumbers) = 0;
};

// The View-menu entries of an extension's bar.
struct ITEVViewMenu : IUnknown {
    static constexpr IID iid = makeGuid("{4331D9E0-2C62-11D1-98EE-080009EEFC56}");
    virtual HRESULT GetItemCount(int* count) = 0;
    virtual HRESULT GetItemText(QString* text) = 0;
    virtual HRESULT IsVisible(BOOL* visible) = 0;
    virtual HRESULT Show(BOOL show) = 0;
};
