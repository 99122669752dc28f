/*
 * Looks after the blanks of a photometric document: blank lists per table, and the cell blanks
 * measured for one set of instrument and method settings. Cell blanks are handed over with
 * SetCellBlanks, compared with the current settings by CellBlanksOutOfDate, and dropped by
 * DeleteCellBlanks. Separately, a blank measured with the standards can be copied into the sample
 * table when that table has none of its own.
 */
#include "Spectro/Photometric/Document/PhotoBlanks.h"

#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/ReadingStrings.h"
#include "Spectro/Photometric/Document/ReadingSupport.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Photometric {

CPhotoBlanks::CPhotoBlanks(CPhotoDoc& doc) : m_doc(doc) {}

CPhotoBlanks::~CPhotoBlanks() = default;

void CPhotoBlanks::Clear(BOOL importingStandards)
{
    m_blankLists[CPhotoDoc::StandardTable].clear();
    m_blankLists[CPhotoDoc::SepTable].clear();
    // An import of standards leaves the sample table's blank list in place and turns the blank
    // check off; a full clear turns it on.
    if (!importingStandards)
        m_blankLists[CPhotoDoc::SampleTable].clear();
    m_bBlankCheck = importingStandards ? FALSE : TRUE;
}

void CPhotoBlanks::SetCellBlanks(std::unique_ptr<CBlankCellArray> blanks)
{
    m_pCellBlanks = std::move(blanks);
}

void CPhotoBlanks::DeleteCellBlanks()
{
    m_pCellBlanks.reset();
    // The measurement run is a shared instance and is told to clear its cell blanks too, so both
    // sides are dropped together.
    CMeasurementRun::Instance().ClearCellBlanks();
}

BOOL CPhotoBlanks::CellBlanksOutOfDate() const
{
    // Without cell blanks nothing can be out of date. Once they exist, a missing sheet or
    // instrument, or a mode that cannot be read, counts as out of date.
    if (!m_pCellBlanks)
        return FALSE;
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    int mode = 0;
    if (!sheet || !instrument || FAILED(instrument->GetPhotometricMode(&mode)) ||
        mode != m_pCellBlanks->GetMode())
        return TRUE;
    const int cells = sheet->GetUsedCellCount();
    // No used cells means measuring without the changer, which still counts as one cell: 0 cells
    // match blanks with a cell count of 1 and no changer use.
    if ((cells > 0) != (m_pCellBlanks->GetCellChangerUse() != FALSE) ||
        std::max(cells, 1) != m_pCellBlanks->GetCellCount())
        return TRUE;
    std::vector<double> fixed;
    for (const auto& entry : sheet->GetWavelengthList().Entries)
        if (entry->Kind == 0)
            fixed.push_back(entry->Wavelength);
    if (int(fixed.size()) != m_pCellBlanks->GetWavelengthCount())
        return TRUE;
    for (int i = 0; i < int(fixed.size()); ++i) {
        double nm = 0.0;
        // Compared by position, so the same wavelengths in another order are out of date. At
        // hundreds of nm, neighbouring doubles lie further apart than DBL_EPSILON, so this amounts
        // to exact equality.
        if (!m_pCellBlanks->GetWavelength(i, &nm) || std::fabs(nm - fixed[size_t(i)]) >= DBL_EPSILON)
            return TRUE;
    }
    return FALSE;
}

BOOL CPhotoBlanks::CopyStandardBlankToSampleTable()
{
    if (!m_doc.Calibration().UsesStandardCurve() || !m_doc.GetStandardGrid() || !m_doc.GetSampleGrid())
        return FALSE;
    CTableLink standard(m_doc.GetStandardGrid());
    CTableLink sample(m_doc.GetSampleGrid());
    QList<SHORT> rows;
    if (sample.GetBlankListShorts(rows) && !rows.isEmpty())
        return FALSE; // the sample table has its own blank
    rows.clear();
    // Exactly one blank row is required; with several there would be no telling which one to copy.
    if (!standard.GetBlankListShorts(rows) || rows.size() != 1)
        return FALSE;
    const QString blankId = standard.GetSampleIDByRowPos(rows.front());
    QString date, time;
    standard.GetStringCell(blankId, standard.GetDateColName(), date);
    standard.GetStringCell(blankId, standard.GetTimeColName(), time);
    QStringList columns;
    VariantToStringArray(standard.GetWLColNames(), columns);
    sample.DoBlanks(TRUE);
    QString newId;
    // The new row reports its own ID, and the values below are written under newId while they are
    // read under blankId.
    sample.AddBlankRow(blankId, &newId);
    const QString type = sample.GetReadingTypeCode(TRUE);
    for (const QString& column : columns) {
        // A column without a reading in the standards' blank is left empty.
        double value = kMissingValue;
        if (!standard.GetNumericCell(blankId, column, value) || value == kMissingValue)
            continue;
        const Platform::Com::Variant v = Reading::doubleValue(value);
        // The date and time are those of the standards' blank, so the copied reading keeps the
        // moment it was recorded with.
        sample.AddInstrumentData(column, newId, type, v, v, time, date);
    }
    sample.AddData(sample.GetCommentsColName(), newId,
                   Platform::Com::Variant::fromString(readingString(IDS_READ_BLANK_FROM_STANDARD)));
    return TRUE;
}

} // namespace Photometric
