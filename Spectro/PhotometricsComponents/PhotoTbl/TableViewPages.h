// A table's own columns and rows pages: the framework's view pages (ViewPages.h) with the table's
// class id, caption, help topic, object name and texts, given as one row of the table's.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableTexts.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ViewPages.h"

namespace PhotoTbl {

// A page text of a table: from the language library when it has one, else built in.
template <const TableTexts& Texts>
QString tablePageText(Platform::Resources::ResourceHandle language, UINT id)
{
    return PageString(language, tableTextModule<Texts>(), id);
}

struct ViewPageKind {
    CLSID classId;
    UINT captionId;
    DWORD helpId;
    const char* objectName;
    // The table's page texts, from the language library first.
    QString (*text)(Platform::Resources::ResourceHandle language, UINT id);
    // true: the table words every text it has, the framework the rest; false: the table words
    // only the caption.
    bool ownWordsFirst;
};

// A table's columns and rows pages, one row of each table.
struct TableViewPageKinds {
    ViewPageKind columns;
    ViewPageKind rows;
};

class ORVEXA_EXPORT CTableViewColsPropPage : public CViewColsPropPage {
    Q_OBJECT
public:
    CLSID GetPageClassID() const override { return m_kind.classId; }

protected:
    explicit CTableViewColsPropPage(const ViewPageKind& kind);
    QString text(UINT id) const override;

private:
    const ViewPageKind& m_kind;
};

class ORVEXA_EXPORT CTableViewRowsPropPage : public CViewRowsPropPage {
    Q_OBJECT
public:
    CLSID GetPageClassID() const override { return m_kind.classId; }

protected:
    explicit CTableViewRowsPropPage(const ViewPageKind& kind);
    QString text(UINT id) const override;

private:
    const ViewPageKind& m_kind;
};

} // namespace PhotoTbl
