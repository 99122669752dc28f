// The method text rows that a read file brings with it: parallel label and value lists, a row
// labelled with the paragraph marker closing a paragraph whose title is its value.
#pragma once

#include <QString>
#include <QStringList>

namespace LegacyFiles {

struct MethodRows {
    QStringList* labels;
    QStringList* values;
    void add(const QString& label, const QString& value);
    void add(unsigned labelId, const QString& value);
};

// A number in the user's format with a fixed count of decimals.
QString userNumber(double value, int decimals);
// The text of id, empty when the caller's string table lacks it.
QString text(unsigned id);
// base + code for codes first..last; the code itself otherwise.
QString codedText(unsigned base, int code, int first, int last);

struct SpectrumRowsInput {
    float start, end;
    int count;
    int speedCode, mode, slitCode;
    bool rx230;
};
void addSpectrumRows(MethodRows rows, const SpectrumRowsInput& in);

struct TimeCourseRowsInput {
    double wavelength;
    int mode, slitCode;
    bool rx230;
};
void addTimeCourseRows(MethodRows rows, const TimeCourseRowsInput& in);

} // namespace LegacyFiles
