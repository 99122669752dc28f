// What storing a finished time course reads of its run: the copies of the method's values the
// scan took before it started, its blank and event tables, the hidden method-text control that
// holds the method's text, and the graph series that hold each cell's points in the overlay graph.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

struct IUnknown;

namespace Kinetics {

class CBlankCellArray;
class CEventArray;

struct CTimeCourseRun {
    enum WavelengthMode : int { SingleWavelength = 0, Difference = 1, Ratio = 2 };

    int cellCount = 1;
    int wavelengthMode = SingleWavelength;
    double wavelength1 = 300.0; // nm
    double wavelength2 = 500.0;
    int timeUnit = 0;           // of the graph's times: 0 seconds, 1 minutes, 2 hours
    double activityStart = 0.0; // seconds
    double activityEnd = 100.0;
    double factor = 1.0;
    double correctionFactor = 1.0;
    BOOL autoIncrement = FALSE; // numbered file names instead of the Save Wizard
    BOOL sameFile = FALSE;      // numbered saving: every cell in one file
    QString fileNameBase;
    QString analyst;
    QString comments;
    // Per cell the names of its graph series, in data-set order (see SeriesNames).
    std::vector<QStringList> seriesNames;
    const CBlankCellArray* blanks = nullptr; // null: none
    const CEventArray* events = nullptr;     // null: none recorded
    IUnknown* methodControl = nullptr;       // null: none; not owned

    BOOL IsTwoWavelength() const { return wavelengthMode != SingleWavelength ? TRUE : FALSE; }
    // The name of a cell's series; empty when either index is out of range.
    QString SeriesName(int cell, int series) const
    {
        if (cell < 0 || size_t(cell) >= seriesNames.size())
            return {};
        return seriesNames[size_t(cell)].value(series);
    }

    // The data sets of one cell, in series order: "RawData", or "RawDataWl1", "RawDataWl2" and
    // "Manipulated" with two wavelengths.
    static QStringList DataSetNames(int wavelengthMode)
    {
        if (wavelengthMode == SingleWavelength)
            return {QStringLiteral("RawData")};
        return {QStringLiteral("RawDataWl1"), QStringLiteral("RawDataWl2"), QStringLiteral("Manipulated")};
    }
    // The graph series of cell (0-based): "Cell<n>::" and each data-set name.
    static QStringList SeriesNames(int cell, int wavelengthMode)
    {
        QStringList names = DataSetNames(wavelengthMode);
        for (QString& name : names)
            name.prepend(QStringLiteral("Cell%1::").arg(cell + 1));
        return names;
    }
};

} // namespace Kinetics
