// The instrument families of the serial-generation driver: one row per family build. What the
// builds differ in is here (the accessory page tells the families' accessory lists by the model
// name); the family classes only add their class id and ProgID.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"

#include <QStringList>

#include <vector>

namespace UVCom {

// How long a wavelength move takes.
enum class MoveTimeRule {
    LinearLamp3000, // |from - to| x 26.4 ms, 3000 ms more across the lamp change wavelength
    LinearLamp3500, // the same with 3500 ms
    Regions,        // the two-monochromator rule by detector regions (moveTimeByRegions)
};

struct FamilyModel {
    const char* family;             // "RX21X" ...
    int systemType;                 // what the instrument reports; another type is refused
    int nameId;                     // string: the model name, also the application name
    int iconResource;               // 106 or 129
    int lampChangeWavelength;       // tenths of a nanometre; 0 keeps the driver object's default
    double minWavelength;           // nm
    double maxWavelength;           // nm
    std::vector<unsigned> samplingIntervals; // hundredths of a nanometre
    QStringList slitWidths;         // texts of the slit list
    int slitIndexAfterInit;         // the slit selected when the lists are first filled
    InstrumentPageData page;        // the instrument page's variant, slits and help ids
    MoveTimeRule moveTime;
    bool fineBaseline = false;      // the family runs the fine baseline over the whole range
};

// The multi-cell units: one row each, as the driver's accessory code and the instrument's changer
// type code name them.
inline constexpr int MaxCells = 16;
inline constexpr int CellChangerTypes = 5;     // the instrument's changer type codes are 1..5
inline constexpr int NoChangerMoveMs = 3000;   // the answers without a unit
inline constexpr int NoChangerTravelMs = 5000;
struct CellChangerModel {
    int accessory;             // the driver's accessory code (UVControl.h)
    int changerType;           // what the instrument reports and InitializeChanger takes
    int cells;
    int moveMs;                // one move
    int travelMs[MaxCells];    // over 1..16 cells; 0 where the unit has no such travel
    int otherTravelMs;         // any other number of cells
};
const std::vector<CellChangerModel>& cellChangerModels();
// The row of an accessory code or of a changer type code; null for none.
const CellChangerModel* findCellChanger(int accessory);
const CellChangerModel* findCellChangerType(int changerType);

// The six families, in build order (RX21X, RX22X, RX23X, RX42X, RX43X, RX61X).
const std::vector<FamilyModel>& familyModels();
// The row of a system type; null for a type no family build serves.
const FamilyModel* findFamilyModel(int systemType);

// The move time in ms from one wavelength to another (nm); lamp and detector change wavelengths in
// tenths of a nanometre.
double wavelengthMoveTime(const FamilyModel& model, double from, double to, int lampChangeTenths,
                          int detectorChangeTenths);
// One directed estimate of the region rule, ms.
unsigned moveTimeByRegions(double from, double to, int lampChangeTenths, int detectorChangeTenths);

} // namespace UVCom
