// Stand-ins for the history, summary and data tree controls: the recording control of the pane
// fakes (every dispatch call logged with its arguments, property puts kept, per-data-set objects)
// made the class behind each of the three class ids for the registration's lifetime.
#pragma once

#include "Testing/AnalysisPaneFakes/FakePaneControl.h"

namespace Testing {

inline constexpr CLSID CLSID_HistoryFake = makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_SummaryFake = makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}");
inline constexpr CLSID CLSID_DataTreeFake = makeGuid("{79559687-39AE-11D1-9DCE-080009EC5D5D}");

class FakePresentationRegistration : public FakePaneRegistration {
public:
    FakePresentationRegistration()
        : FakePaneRegistration({CLSID_HistoryFake, CLSID_SummaryFake, CLSID_DataTreeFake})
    {
    }
};

} // namespace Testing
