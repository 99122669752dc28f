// The photometer status bar as the modules reach it, and the notifications it gives the module
// document that registered with it.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

#include <QString>

// The document side of the live reading: the start key was pressed, the cell changer moved.
struct ISpectroInstrumentAdviseSink : IUnknown {
    static constexpr IID iid = makeGuid("{6F3B0C52-41D7-4E0A-9C2B-7A55E1D0B3A1}");
    virtual HRESULT OnStartKey() = 0;
    virtual HRESULT OnCellPositionChanged(long cell) = 0; // 0-based
};

// Any thread may call SetData and SetText; their display changes reach the bar in call order.
struct IPhotometerStatus : IUnknown {
    static constexpr IID iid = makeGuid("{E3E1CA01-6EAC-11D0-ACA7-444553540000}");
    // Restarts a running live reading with the instrument that is current now (S_OK when idle).
    virtual HRESULT SetUpdating() = 0;
    virtual HRESULT SetData(double x, double y) = 0;
    virtual HRESULT Properties() = 0;
    virtual HRESULT ShowControls(BOOL show) = 0;   // S_OK when shown after the call
    virtual HRESULT EnableControls(BOOL enable) = 0; // S_OK when enabled after the call
    virtual HRESULT RefreshControls(int* shown, int* enabled) = 0;
    virtual HRESULT SetDataFormat(const QString& format) = 0;
    virtual HRESULT SaveConfiguration(const Platform::Registry::Key& key) = 0;
    virtual HRESULT RestoreConfiguration(const Platform::Registry::Key& key) = 0;
    virtual HRESULT SetText(const QString& text) = 0;
    virtual HRESULT SetWavelengthNotification(void (*notify)(double)) = 0;
    virtual HRESULT SetMeasuringModeSelections(QString* names, int count) = 0;
    virtual HRESULT SetCurrentMeasuringMode(int mode) = 0; // 1-based
    virtual HRESULT SetMeasuringModeNotification(void (*notify)(int)) = 0;
    virtual HRESULT SetDisplayMode(int mode) = 0; // 1 text, 0 data
    virtual HRESULT GetDisplayMode(int* mode) = 0;
    virtual HRESULT SetWLRange(double low, double high) = 0;
    virtual HRESULT StartUpdate() = 0;
    virtual HRESULT StopUpdate() = 0;
    virtual HRESULT Show(BOOL show, BOOL delay) = 0;
    virtual HRESULT IsVisible() = 0; // S_OK visible, S_FALSE hidden
    virtual HRESULT Advise(ISpectroInstrumentAdviseSink* sink) = 0;
    virtual HRESULT SetTimeUnits(int units) = 0; // 0 s, 1 min, 2 h
    virtual HRESULT GetTimeUnits(int* units) = 0;
    virtual HRESULT SetAcquisitionMode(int mode) = 0; // 0 wavelength, 1 time
    virtual HRESULT GetAcquisitionMode(int* mode) = 0;
};
