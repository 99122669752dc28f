// The measurement parameters of one table side (kinds 3 and 4, "Measurement Parameters(Std)" and
// "Measurement Parameters(Unk)"): repeats, delay, automatic scan and timed repeat.
#pragma once

#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

class CMeasurementData : public CMethodParams {
public:
    CMeasurementData();
    CMeasurementData(const CMeasurementData& other);
    // Copies the base and every parameter and appends copies of other's history to this one's.
    CMeasurementData& operator=(const CMeasurementData& other);

    // Stream "Data": header; StoredText; Repetitions .. PromptBeforeRepeat; ScanStart, ScanEnd;
    // StoredTexts; ScanSpeed, RepeatTimeUnit, RepeatTime (in this order); the history, which loading
    // reads and drops.
    void Serialize(CArchive& ar) override;
    HRESULT WriteToStorage(IStorage* storage) override;
    HRESULT ReadFromStorage(IStorage* storage) override;

    QString StoredText;
    int Repetitions = 1;
    int DelayEnabled = 0;
    int DelayTime = 0;
    int DelayUnit = 0; // 0 seconds, 1 minutes, 2 hours
    int AutoScanEnabled = 0;
    int RepeatEnabled = 0;
    int PromptBeforeRepeat = 0;
    double ScanStart = 800.0;
    double ScanEnd = 400.0;
    int ScanSpeed = 0;
    QStringList StoredTexts;
    int RepeatTime = 1;
    int RepeatTimeUnit = 0; // 0 seconds, 1 minutes, 2 hours
    std::vector<CHistoryData> History;
};

} // namespace Photometric
