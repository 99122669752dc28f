// One data set the host handed to the manipulation control: its canonical name and the name's
// parts, the host's arrays (borrowed unless handed over) and its data type.
#pragma once

#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <QString>

namespace Manipulator {

struct CManipDataSet {
    QString name;
    QString file;
    QString storage;
    QString dataset;
    double* x = nullptr;
    double* y = nullptr;
    int count = 0;
    int type = 0;
    // Set by FreeDataMemory(name, TRUE): the arrays are freed with the record.
    bool ownsArrays = false;

    CManipDataSet() = default;
    CManipDataSet(const CManipDataSet&) = delete;
    CManipDataSet& operator=(const CManipDataSet&) = delete;
    ~CManipDataSet()
    {
        if (ownsArrays) {
            delete[] x;
            delete[] y;
        }
    }

    // Sets the name and its parts.
    void SetName(const QString& canonical);
    Manipulation::Curve curve() const { return {x, y, count, type}; }
};

} // namespace Manipulator
