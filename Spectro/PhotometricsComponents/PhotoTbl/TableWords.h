// The words a table answers with: the texts of its row types and back, the type of a repeat row
// and of a new row, and the names it is known by to its host and in its property frame. The
// framework knows no row types (empty texts, -1) and names itself "PhotoTblCtrl"; a table
// installs its own subclass.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableNames.h"

#include <QString>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableWords {
public:
    explicit CTableWords(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableWords() = default;
    CTableWords(const CTableWords&) = delete;
    CTableWords& operator=(const CTableWords&) = delete;

    virtual QString GetSampleTypeText(short type) { return {}; }
    // -1 for a text that names no type.
    virtual short GetSampleTypeFromText(const QString& text) const { return -1; }
    virtual QString GetRepeatTypeText() { return {}; }
    virtual QString GetNewRowTypeText() { return {}; }
    // The name handed with the DoProperties event.
    virtual QString GetPropertiesObjectName() { return {}; }
    virtual QString GetControlName() { return GetControlNameText(); }

protected:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
