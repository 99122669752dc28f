/*
 * Moves the page's text between the edit and a rich-text block; a null block from Save counts as
 * failure, so nothing is cached and the next showing fills again.
 */
#include "Spectro/KineticsComponents/KineDialogs/TabPages.h"

namespace KineDialogs {

CRichTabPage::CRichTabPage(QWidget* parent) : CTabPageEx(parent) {}

void CRichTabPage::ClearContent()
{
    clear();
}

void CRichTabPage::RestoreContent(const QByteArray& block)
{
    m_stream.Load(*this, block, TevUtil::SF_RTF);
}

bool CRichTabPage::SaveContent(QByteArray& block)
{
    block = m_stream.Save(*this, TevUtil::SF_RTF);
    return !block.isNull();
}

} // namespace KineDialogs
