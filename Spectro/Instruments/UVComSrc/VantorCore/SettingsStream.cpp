// The driver's IPersistStream: its settings as the class id and one record (SettingsRecord.h).
#include "Spectro/Instruments/UVComSrc/VantorCore/SettingsRecord.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <algorithm>
#include <cstring>

namespace UVCom {

namespace {


} // namespace

// Gathers the settings from three owners: the driver's own members, the device's settings and the
// sipper cycle's parameters. takeStoredSettings is the mirror, so a field handled in one and not
// in the other does not survive a save and a load.
StoredSettings CVantorControl::storedSettings() const
{
    const CVantorDevice::Settings& d = m_device.settings();
    StoredSettings s;
    s.measurementMode = m_measurementMode;
    s.scanSpeed = m_scanSpeed;
    s.samplingIndex = m_samplingIndex;
    s.srInverse = m_srInverse ? 1 : 0;
    s.singleBeam = m_singleBeam ? 1 : 0;
    s.photometricMode = d.photometricMode;
    s.slitWidth = d.slitWidth;
    s.scanStart = d.scanStart;
    s.scanEnd = d.scanEnd;
    s.timeInterval = d.timeInterval;
    s.measurementTime = d.measurementTime;
    s.timeConstant = d.timeConstant;
    s.lightSource = d.lightSource;
    s.sampleUnit = d.sampleDetectorUnit;
    s.referenceUnit = d.referenceDetectorUnit;
    // The byte counts come from the record's arrays, so the device's arrays must keep the same
    // shape and 32-bit elements; otherwise values land in the wrong places without an error.
    std::memcpy(s.gains, d.gains, sizeof s.gains);
    std::memcpy(s.detectorModes, d.detectorModes, sizeof s.detectorModes);
    std::memcpy(s.fixedDetector, d.fixedDetector, sizeof s.fixedDetector);
    std::memcpy(s.detectorChangeWL, d.detectorChangeWL, sizeof s.detectorChangeWL);
    s.gratingChangeWL = d.gratingChangeWL;
    s.lampChangeWL = d.lampChangeWL;
    s.beamMode = d.beamMode;
    s.sampleReferenceData = d.sampleReferenceData;
    s.slitProgramOff = d.slitProgramOff;
    s.stairCorrection = d.stairCorrection;
    s.attachment = m_attachment;
    s.usedCells = m_usedCells;
    const SipperParameters& p = m_sipperCycle.sipper();
    const SyringeParameters& y = m_sipperCycle.syringe();
    // The values stand in the record's field order, and takeStoredSettings hands them back by
    // position: a swap here would exchange, say, sip time and purge time on the next load.
    const std::int32_t sipper[6] = {p.speed, p.sipTime, p.purgeTime, p.dwellTime, p.rinseCount, p.sampleRecovery};
    const std::int32_t syringe[6] = {y.speed, y.sipVolume, y.purgeVolume, y.dwellTime, y.rinseCount, y.sampleRecovery};
    std::copy(std::begin(sipper), std::end(sipper), s.sipper);
    std::copy(std::begin(syringe), std::end(syringe), s.syringe);
    // Cut to 511 bytes, so that the 512-byte field of the record ends in a zero.
    s.sequenceFile = m_sequenceFileName.left(SequenceNameBytes - 1).toStdString();
    return s;
}

// Spreads the values without checking them. Load calls settingsInRange first; any other caller
// must do the same, since several of these values later index tables.
void CVantorControl::takeStoredSettings(const StoredSettings& s)
{
    CVantorDevice::Settings& d = m_device.settings();
    m_measurementMode = s.measurementMode;
    m_device.setMeasurementMode(s.measurementMode);
    m_scanSpeed = s.scanSpeed;
    m_samplingIndex = s.samplingIndex;
    m_srInverse = s.srInverse != 0;
    m_singleBeam = s.singleBeam != 0;
    d.photometricMode = s.photometricMode;
    d.slitWidth = s.slitWidth;
    d.scanStart = s.scanStart;
    d.scanEnd = s.scanEnd;
    d.timeInterval = s.timeInterval;
    d.measurementTime = s.measurementTime;
    d.timeConstant = s.timeConstant;
    d.lightSource = s.lightSource;
    d.sampleDetectorUnit = s.sampleUnit;
    d.referenceDetectorUnit = s.referenceUnit;
    std::memcpy(d.gains, s.gains, sizeof s.gains);
    std::memcpy(d.detectorModes, s.detectorModes, sizeof s.detectorModes);
    std::memcpy(d.fixedDetector, s.fixedDetector, sizeof s.fixedDetector);
    std::memcpy(d.detectorChangeWL, s.detectorChangeWL, sizeof s.detectorChangeWL);
    d.gratingChangeWL = s.gratingChangeWL;
    d.lampChangeWL = s.lampChangeWL;
    d.beamMode = s.beamMode;
    d.sampleReferenceData = s.sampleReferenceData;
    d.slitProgramOff = s.slitProgramOff;
    d.stairCorrection = s.stairCorrection;
    // The interval itself is not in the record; it is looked up by the index. An index past the
    // end of the table leaves the device's interval as it was.
    if (m_samplingIndex < int(m_samplingIntervals.size()))
        d.samplingInterval = int(m_samplingIntervals[size_t(m_samplingIndex)]);
    m_attachment = s.attachment;
    m_usedCells = s.usedCells;
    m_sipperCycle.setParameters({s.sipper[0], s.sipper[1], s.sipper[2], s.sipper[3], s.sipper[4], s.sipper[5]},
                                {s.syringe[0], s.syringe[1], s.syringe[2], s.syringe[3], s.syringe[4], s.syringe[5]});
    m_sequenceFileName = QByteArray::fromStdString(s.sequenceFile);
}

// Reads from the driver's own registry root when one is open, otherwise from the local machine's.
// A missing instrument key or stage key gives an empty name, which Load takes as no registered
// sequence.
QByteArray CVantorControl::registeredSequenceFile() const
{
    const Platform::Registry::Key root = m_root.isOpen() ? m_root : Platform::Registry::Key::localMachine();
    Platform::Registry::Key key;
    if (m_instrumentKey.isEmpty() || root.open(m_instrumentKey + QStringLiteral("\\XY Stage"), key) != ERROR_SUCCESS)
        return {};
    return key.stringValue(QStringLiteral("Sequence File Name")).toLocal8Bit();
}

HRESULT CVantorControl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

// Both answers are success codes, so a caller must compare with S_OK; SUCCEEDED would read
// unchanged settings as changed.
HRESULT CVantorControl::IsDirty()
{
    ENTER_SLOT(m_gate, NeedNothing);
    return m_settingsChanged ? S_OK : S_FALSE;
}

// Works on local copies until class id, record length and ranges have all passed. A failure on the
// way therefore leaves the driver's settings and its changed flag as they were, though the
// stream's position has moved.
HRESULT CVantorControl::Load(IStream* stream)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!stream)
        return E_POINTER;
    ComPtr<IStream> in;
    if (HRESULT hr = stream->QueryInterface(IStream::iid, in.putVoid()); FAILED(hr))
        return hr;
    CLSID clsid{};
    if (HRESULT hr = ReadClassStm(in.get(), &clsid); FAILED(hr))
        return hr;
    // The id is compared before the record is read, so the settings of another driver class are
    // refused by type and their bytes never interpreted.
    if (clsid != m_clsid)
        return INSTR_E_TYPE;
    SettingsRecord record{};
    if (HRESULT hr = readSettingsRecord(in.get(), record); FAILED(hr))
        return hr;
    const StoredSettings s = unpackSettings(record);
    if (!settingsInRange(s))
        return E_INVALIDARG; // values the instrument cannot take: nothing taken

    if (!m_device.stageSequenceCleanup()) {
        // The sequence in the stage belongs to other settings: it goes with the next transfer.
        const QByteArray registered = registeredSequenceFile();
        const QByteArray loaded = QByteArray::fromStdString(s.sequenceFile);
        // The sequence counts as the same only with the X-Y stage attached and a name equal but
        // for case. Loaded "a.seq" against registered "A.SEQ" matches with the stage and does not
        // match with a sipper.
        const bool same = s.attachment == AttachXYStage && !loaded.isEmpty() &&
                          QString::fromLocal8Bit(loaded).compare(QString::fromLocal8Bit(registered),
                                                                 Qt::CaseInsensitive) == 0;
        // Two empty names mean there is no sequence on either side, so nothing is marked. An empty
        // name on one side only does mark the cleanup. The flag is only set here, never taken
        // back.
        if (!same && !(loaded.isEmpty() && registered.isEmpty()))
            m_device.setStageSequenceCleanup(true);
    }
    takeStoredSettings(s);
    // The settings now equal what the stream holds, so there is nothing to save.
    m_settingsChanged = false;
    return S_OK;
}

// Writes 16 bytes of class id and then the 744-byte record, in the order Load reads them. A
// failure at the record leaves the class id already in the stream.
HRESULT CVantorControl::Save(IStream* stream, BOOL clearDirty)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (!stream)
        return E_POINTER;
    ComPtr<IStream> out;
    if (HRESULT hr = stream->QueryInterface(IStream::iid, out.putVoid()); FAILED(hr))
        return hr;
    if (HRESULT hr = WriteClassStm(out.get(), m_clsid); FAILED(hr))
        return hr;
    const SettingsRecord record = packSettings(storedSettings());
    ULONG written = 0;
    HRESULT hr = out->Write(record.data(), ULONG(record.size()), &written);
    // A stream may report success and still take fewer bytes; Load would refuse such a short
    // record, so it counts as a failure here.
    if (SUCCEEDED(hr) && written != record.size())
        hr = STG_E_WRITEFAULT;
    // The flag goes only after a complete write and only when the caller asks, so a failed save or
    // a saved copy still leaves the settings marked as changed.
    if (SUCCEEDED(hr) && clearDirty)
        m_settingsChanged = false;
    return hr;
}

HRESULT CVantorControl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // The exact size, 16 + 744 = 760 bytes, whatever the length of the sequence name, because the
    // name's field has a fixed length.
    size->QuadPart = SettingsStreamBytes;
    return S_OK;
}

} // namespace UVCom
