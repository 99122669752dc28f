// CPhotoOldFileImport: an older photometric file's record turned into the document's content. Standards
// go to the standards table, samples to the sample table; a loaded method (the target table holds
// calibration settings) takes the file only when its wavelengths match, otherwise the method is built
// from the file: wavelength entries, measurement parameters, summary, calibration and, for the
// instrument's own files, its photometric mode and slit width. One converter serves one open.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Photometric {

class CPhotoDoc;
class CTableLink;
struct OldFileData;
struct OldSampleRecord;
struct OldStandardsList;

class CPhotoOldFileImport {
public:
    // intoCurrentFile: the file is merged into what the document holds (the open command's answer).
    CPhotoOldFileImport(CPhotoDoc& doc, bool intoCurrentFile);

    // Standards and samples of an instrument file with standards, else whichever the file holds.
    // data's repeat field may be changed (standards are taken with one reading each).
    bool ImportOldFile(OldFileData& data, const OldStandardsList& standards);
    bool ImportOldStandards(OldFileData& data, const OldStandardsList& standards);
    bool ImportOldSamples(OldFileData& data);
    // The method's column names of the file's wavelengths (see the record-level function).
    bool MatchOldWavelengths(const OldFileData& data, QStringList& names) const;
    // An instrument file's photometric mode, and for the RX-230 its slit width: true only when the
    // slit width was set.
    bool ApplyOldInstrumentSettings(const OldFileData& data);
    // One history entry of the file properties: with the file's name before the import, without it
    // (completed or canceled) after.
    void ReportOldFileImport(const QString& name, long instrumentCode, bool completed);
    // Shows the sample graph's progress during a long import: at most every 100 ms (less often
    // while one drawing takes 50 ms or more), and no event is taken from the queue meanwhile (the
    // import may not be re-entered).
    void RepaintDuringImport();

    // Something the user should be told about: the calibration could not be taken over, or rows
    // were skipped because the table already held them.
    bool HasProblem() const { return m_bProblem; }
    int RepaintCount() const { return m_nRepaints; }
    // Milliseconds since some start; tests drive the repaint throttle with their own clock.
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

private:
    struct Row {
        QString name;
        double concentration = 0.0;
        QList<double> readings;
        bool continuesRow = false; // a repeat of the row before: readings only
        bool grouped = false;      // one of a repeat group
    };
    // Rows through the link in order (afterRow, when given, after each with the count done); false
    // when a table member failed.
    bool addRows(CTableLink& link, const QList<Row>& rows, const QStringList& columns,
                 const QString& typeCode, bool writeConcentration, const QString& comment,
                 const OldFileData& data, const std::function<void(qsizetype)>& afterRow);
    // The method's wavelength entries "WL%.2f" from the file; their names.
    QStringList addWavelengthEntries(const OldFileData& data);
    // The calibration filled from the file into the method and on to the curve; false (the method's
    // calibration unchanged) when it cannot be expressed.
    bool takeCalibration(const OldFileData& data, const QStringList& names, bool compareTypes);
    void prepareNewMethod(const OldFileData& data, CTableLink& link, bool standards);
    // The end of a complete import: the method sheet leaves the wizard and the method text reads it.
    void finishImport();
    QString commentFor(const OldFileData& data) const;
    qint64 now() const;

    CPhotoDoc& m_doc;
    bool m_bIntoCurrentFile;
    bool m_bProblem = false;
    static constexpr qint64 kRepaintGapMs = 100;
    static constexpr qint64 kSlowRepaintMs = 50;
    int m_nRepaints = 0;
    qint64 m_lastRepaint = -1;
    qint64 m_repaintGap = kRepaintGapMs;
    QElapsedTimer m_timer;
    std::function<qint64()> m_clock;
};

} // namespace Photometric
