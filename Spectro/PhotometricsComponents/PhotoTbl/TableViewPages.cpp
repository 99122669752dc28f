/*
 * Gives a table's columns and rows pages their captions, object names and texts from a
 * ViewPageKind row. The pages keep that row by reference, so it has to outlive them. Each text is
 * asked of the table first, and an empty answer sends the request on to the framework's page.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableViewPages.h"

namespace PhotoTbl {

namespace {

// The table's word for a text, when it has one; empty for the framework's.
QString ownWord(const ViewPageKind& kind, Platform::Resources::ResourceHandle language, UINT id)
{
    if (kind.ownWordsFirst)
        return kind.text(language, id);
    return id == kind.captionId ? kind.text(language, id) : QString();
}

} // namespace

CTableViewColsPropPage::CTableViewColsPropPage(const ViewPageKind& kind)
    : CViewColsPropPage(kind.captionId, kind.helpId), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    // The title is read with a null language handle, while later texts go through
    // languageLibrary().
    setWindowTitle(kind.text(nullptr, kind.captionId));
}

QString CTableViewColsPropPage::text(UINT id) const
{
    const QString own = ownWord(m_kind, languageLibrary(), id);
    return own.isEmpty() ? CViewColsPropPage::text(id) : own;
}

CTableViewRowsPropPage::CTableViewRowsPropPage(const ViewPageKind& kind)
    : CViewRowsPropPage(kind.captionId, kind.helpId), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    setWindowTitle(kind.text(nullptr, kind.captionId));
}

QString CTableViewRowsPropPage::text(UINT id) const
{
    const QString own = ownWord(m_kind, languageLibrary(), id);
    return own.isEmpty() ? CViewRowsPropPage::text(id) : own;
}

} // namespace PhotoTbl
