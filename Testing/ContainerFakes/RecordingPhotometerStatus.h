// The photometer status bar for tests, recording what a measurement tells it: the data points and
// texts (the scan's worker hands them over from its own thread), the polling it starts and stops,
// the updating and show calls, and the sink that its keys would reach.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace Testing {

// Equality is exact, with no tolerance, so expected values must be the same doubles that were
// handed over.
struct DataPoint {
    double x, y;
    bool operator==(const DataPoint&) const = default;
};

// The data points and texts are guarded by the mutex; the counters, flags and sink are plain
// fields and need calls and reads that do not overlap between threads. Many of the remaining
// methods just answer S_OK and leave their output arguments unwritten, so a caller must initialize
// those variables itself.
class RecordingPhotometerStatus : public Platform::Com::ComObject<IPhotometerStatus> {
public:
    int starts = 0, stops = 0, updating = 0, shows = 0;
    // What the last Show asked for.
    bool shown = false;
    // The last EnableControls (unset before the first).
    std::optional<bool> controlsEnabled;
    // Follows the last StartUpdate or StopUpdate and does not nest: two starts and one stop leave
    // it false, with starts at 2 and stops at 1.
    bool polling = false;
    // A raw pointer without a reference: whoever advises must keep the sink alive for as long as a
    // test uses it, or call Advise with null.
    ISpectroInstrumentAdviseSink* sink = nullptr;

    // Returns a copy made under the lock, so a test can walk through it while the worker goes on
    // adding points.
    std::vector<DataPoint> dataSoFar()
    {
        std::lock_guard lock(m_mutex);
        return m_data;
    }
    // Gives the size without copying the points, which suits a test that polls until enough have
    // arrived.
    int dataCount()
    {
        std::lock_guard lock(m_mutex);
        return int(m_data.size());
    }
    std::vector<QString> textsSoFar()
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

    HRESULT SetUpdating() override
    {
        ++updating;
        return S_OK;
    }
    HRESULT SetData(double x, double y) override
    {
        std::lock_guard lock(m_mutex);
        m_data.push_back({x, y});
        return S_OK;
    }
    HRESULT Properties() override { return S_OK; }
    HRESULT ShowControls(BOOL) override { return S_OK; }
    HRESULT EnableControls(BOOL enable) override
    {
        // Turns a BOOL into a bool; a nonzero value other than TRUE also counts as enabled.
        controlsEnabled = enable != FALSE;
        return S_OK;
    }
    HRESULT RefreshControls(int*, int*) override { return S_OK; }
    HRESULT SetDataFormat(const QString&) override { return S_OK; }
    HRESULT SaveConfiguration(const Platform::Registry::Key&) override { return S_OK; }
    HRESULT RestoreConfiguration(const Platform::Registry::Key&) override { return S_OK; }
    HRESULT SetText(const QString& text) override
    {
        std::lock_guard lock(m_mutex);
        m_texts.push_back(text);
        return S_OK;
    }
    HRESULT SetWavelengthNotification(void (*)(double)) override { return S_OK; }
    HRESULT SetMeasuringModeSelections(QString*, int) override { return S_OK; }
    HRESULT SetCurrentMeasuringMode(int) override { return S_OK; }
    HRESULT SetMeasuringModeNotification(void (*)(int)) override { return S_OK; }
    HRESULT SetDisplayMode(int) override { return S_OK; }
    HRESULT GetDisplayMode(int*) override { return S_OK; }
    HRESULT SetWLRange(double, double) override { return S_OK; }
    HRESULT StartUpdate() override
    {
        polling = true;
        ++starts;
        return S_OK;
    }
    HRESULT StopUpdate() override
    {
        polling = false;
        ++stops;
        return S_OK;
    }
    HRESULT Show(BOOL show, BOOL) override
    {
        ++shows;
        // Keeps the last request, while shows counts repeated ones too; the second argument is
        // ignored.
        shown = show != FALSE;
        return S_OK;
    }
    // Answers S_OK whatever shown says, so visibility has to be read from the field.
    HRESULT IsVisible() override { return S_OK; }
    HRESULT Advise(ISpectroInstrumentAdviseSink* adviseSink) override
    {
        sink = adviseSink;
        return S_OK;
    }
    HRESULT SetTimeUnits(int) override { return S_OK; }
    HRESULT GetTimeUnits(int*) override { return S_OK; }
    HRESULT SetAcquisitionMode(int) override { return S_OK; }
    HRESULT GetAcquisitionMode(int*) override { return S_OK; }

private:
    std::mutex m_mutex;
    std::vector<DataPoint> m_data;
    std::vector<QString> m_texts;
};

} // namespace Testing
