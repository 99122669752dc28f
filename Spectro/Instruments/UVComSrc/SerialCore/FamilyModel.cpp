/*
 * Holds the fixed tables of instrument families and cell changers, finds their rows by code, and
 * estimates how long a wavelength move takes. The tables are built on first use and stay
 * unchanged, so the row pointers the lookups return remain valid for the rest of the program; a
 * code without a row gives null, which the caller must test. wavelengthMoveTime takes its rule
 * from the family row and either averages moveTimeByRegions over both directions or applies a
 * linear formula.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"

#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <algorithm>
#include <cmath>

namespace UVCom {

namespace {

// Plain widths come first, with one decimal (2 becomes "2.0"), then the bracketed ones in short
// form (12 becomes "(12)"). The order matters, as slitIndexAfterInit is an index into this list: 4
// in the RX42X row and 5 in the RX61X row both select "2.0".
QStringList slitTexts(std::initializer_list<double> widths, std::initializer_list<double> bracketed = {})
{
    QStringList texts;
    for (double w : widths)
        texts << QString::asprintf("%.1f", w);
    for (double w : bracketed)
        texts << QString::asprintf("(%g)", w);
    return texts;
}

// Wavelengths from which the two-monochromator instrument uses its third grating, nm.
constexpr double ThirdRegionFrom = 1772.8;

} // namespace

const std::vector<FamilyModel>& familyModels()
{
    using V = InstrumentPageVariant;
    using R = MoveTimeRule;
    static const QList<double> selectable{0.1, 0.2, 0.5, 1.0, 2.0, 5.0};
    static const std::vector<FamilyModel> models = {
        {"RX21X", 2, IDS_NAME_RX210, 106, 3408, 190, 1100, {10, 20, 50, 100, 200}, slitTexts({2.0}), 0,
         {V::FixedSlit, 17100, 2.0, {}, -1}, R::LinearLamp3000, true},
        {"RX22X", 6, IDS_NAME_RX220, 106, 3408, 190, 1100, {10, 20, 50, 100, 200}, slitTexts({1.0}), 0,
         {V::FixedSlit, 17600, 1.0, {}, -1}, R::LinearLamp3000, true},
        {"RX23X", 9, IDS_NAME_RX230, 106, 3408, 190, 1100, {5, 10, 20, 50, 100, 200}, slitTexts({1.0}), 0,
         {V::FixedSlit, 17600, 1.0, {}, -1}, R::LinearLamp3000, true},
        {"RX42X", 3, IDS_NAME_RX420, 129, 0, 190, 1100, {5, 10, 20, 50, 100, 200},
         slitTexts({0.1, 0.2, 0.5, 1.0, 2.0, 5.0}), 4, {V::SelectableSlit, 17200, 0, selectable, -1},
         R::LinearLamp3500},
        {"RX43X", 4, IDS_NAME_RX430, 129, 3600, 190, 1100, {5, 10, 20, 50, 100, 200},
         slitTexts({0.1, 0.2, 0.5, 1.0, 2.0, 5.0}), 4, {V::SelectableSlit, 17300, 0, selectable, -1},
         R::LinearLamp3500},
        {"RX61X", 0, IDS_NAME_RX610, 129, 3600, 190, 3200, {5, 10, 20, 50, 100, 200},
         slitTexts({0.1, 0.2, 0.5, 0.8, 1.0, 2.0, 3.0, 5.0, 8.0}, {12, 20, 30}), 5,
         {V::Detector, 17400, 0, {0.1, 0.2, 0.5, 0.8, 1.0, 2.0, 3.0, 5.0, 8.0, 12, 20, 30}, 9}, R::Regions},
    };
    return models;
}

const std::vector<CellChangerModel>& cellChangerModels()
{
    static const std::vector<CellChangerModel> models = {
        {SixCell, 1, 6, 2450, {1000, 3000, 4000, 4000, 5000, 5000}, 5000},
        {CellPositioner, 2, 6, 2500, {1000, 2000, 3000, 4500, 6000, 6500}, 1000},
        {EightMicrocell, 3, 8, NoChangerMoveMs, {1000, 3000, 5500, 5500, 6000, 7500, 8500, 9500}, 5000},
        {SixteenMicrocell, 4, 16, 2000, {1000, 2000, 3500, 4000, 5000, 5000, 6000, 6000, 7000, 7000, 8000, 8000, 9000, 9000, 10000, 10000}, 5000},
        {TwelveCell, 5, 12, NoChangerMoveMs, {1000, 2000, 3000, 3000, 3500, 4000, 5000, 5000, 5500, 5500, 6000, 6500}, 5000},
    };
    return models;
}

const CellChangerModel* findCellChanger(int accessory)
{
    for (const CellChangerModel& m : cellChangerModels())
        if (m.accessory == accessory)
            return &m;
    return nullptr;
}

const CellChangerModel* findCellChangerType(int changerType)
{
    for (const CellChangerModel& m : cellChangerModels())
        if (m.changerType == changerType)
            return &m;
    return nullptr;
}

const FamilyModel* findFamilyModel(int systemType)
{
    for (const FamilyModel& m : familyModels())
        if (m.systemType == systemType)
            return &m;
    return nullptr;
}

// The estimate depends on direction, since x1 and x2 weigh a and b differently. With the detector
// change at 8500 tenths and the lamp change at 3600, 800 to 900 nm gives 20 x |3200 - 900| = 46000
// ms, while 900 to 800 nm gives 40 x |225 - 800| = 23000 ms.
unsigned moveTimeByRegions(double a, double b, int lampChangeTenths, int detectorChangeTenths)
{
    const int detector = detectorChangeTenths / 10; // whole nanometres
    const auto region = [detector](double x) { return x < detector ? 1 : x < ThirdRegionFrom ? 2 : 3; };
    const double d = std::abs(a - b);
    const float lamp = float(lampChangeTenths * 0.1);
    // The lower end must lie strictly below the lamp change and the upper end may equal it: with
    // 360 nm, a move between 300 and 360 crosses, one between 360 and 400 does not.
    const bool crossing = std::min(a, b) < lamp && lamp <= std::max(a, b);
    const long long penalty = crossing ? 13000 : 0;
    // Every product is cut to a whole number of milliseconds before it is compared or added.
    const auto ms = [](double product) { return static_cast<long long>(std::trunc(product)); };
    const long long x1 = ms(20 * std::abs(4 * a - b)), x2 = ms(40 * std::abs(0.25 * a - b));
    long long value = 0;
    // The key is the start region times ten plus the end region, so 12 is a move from region 1 to
    // region 2. From 300 to 900 nm, with the changes as above, the lamp is crossed: 24000 + 6000,
    // and the penalty of 13000 makes 43000 ms.
    switch (region(a) * 10 + region(b)) {
    case 11: value = ms(40 * d); break;
    case 12: value = crossing ? 24000 + x1 : std::max(x1, 24000LL); break;
    case 13: value = crossing ? 16000 + x1 : std::max(x1, 16000LL); break;
    case 21: value = crossing ? 17000 + x2 : std::max(x2, 17000LL); break;
    case 22: value = ms(20 * d); break;
    case 23: value = std::max(ms(20 * d), 22000LL); break;
    case 31: value = crossing ? 24000 + x2 : std::max(x2, 24000LL); break;
    case 32: value = std::max(ms(20 * d), 14000LL); break;
    default: value = ms(20 * d); break;
    }
    return static_cast<unsigned>(penalty + value);
}

double wavelengthMoveTime(const FamilyModel& model, double from, double to, int lampChangeTenths,
                          int detectorChangeTenths)
{
    // The mean of both directions makes the result the same for either order of from and to: 800
    // and 900 nm above give (46000 + 23000) / 2 = 34500 ms.
    if (model.moveTime == MoveTimeRule::Regions)
        return (double(moveTimeByRegions(from, to, lampChangeTenths, detectorChangeTenths)) +
                double(moveTimeByRegions(to, from, lampChangeTenths, detectorChangeTenths))) / 2;
    // |from - to| x 26.4 ms, plus the lamp change when trunc(lo x 10) <= L < trunc(hi x 10).
    const double lo = std::min(from, to), hi = std::max(from, to);
    const auto tenths = [](double nm) { return int(std::trunc(nm * 10.0)); };
    // Here the lower end may equal the lamp change and the upper end may not, the reverse of the
    // region rule.
    const bool lamp = tenths(lo) <= lampChangeTenths && lampChangeTenths < tenths(hi);
    const double change = model.moveTime == MoveTimeRule::LinearLamp3500 ? 3500.0 : 3000.0;
    // From 300 to 400 nm with the lamp change at 3408 tenths, the 3000 ms rule gives 2640 + 3000 =
    // 5640 ms.
    return std::abs(from - to) * 26.4 + (lamp ? change : 0.0);
}

} // namespace UVCom
