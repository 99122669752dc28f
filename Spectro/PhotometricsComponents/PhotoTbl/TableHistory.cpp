/*
 * Builds a titled table's history lines from string ids and emits them through the table's
 * HistoryUpdate signal. Row, column, framework and cell changes all end in Send, which picks the
 * line pattern.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

QString CTitledTableHistory::ActionText(int action) const
{
    // A code outside the word list gives an empty word, so the line is still sent.
    return action >= 0 && action < int(m_words.actions.size()) ? m_text(m_words.actions[size_t(action)])
                                                               : QString();
}

void CTitledTableHistory::Send(int action, const QString& what, const QString& detail) const
{
    const QString word = ActionText(action);
    emit m_table.HistoryUpdate(what.isEmpty() ? m_text(m_words.line).arg(word, detail)
                                              : m_text(m_words.namedLine).arg(word, what, detail));
}

void CTitledTableHistory::SendFrameworkText(int action, const QString& text) const
{
    if (m_words.frameworkTextAsDetail)
        Send(action, QString(), text);
    else
        Send(action, text, QString());
}

QString CTitledTableHistory::CellChange(bool sampleId, const QString& sample, const QString& column,
                                        const QString& before, const QString& after) const
{
    const QString row = m_text(m_words.row);
    if (sampleId)
        return QStringLiteral("%1 %2").arg(row, m_text(m_words.idChange).arg(before, after));
    // One arg call fills all the places at once, so a "%1" inside a sample or column name stays as
    // typed. With the row word first, sample S1 gives "Row(S1)/", otherwise "S1(Row)/".
    const QString cell =
        m_words.rowWordFirst ? QStringLiteral("%2(%1)/%4(%3) %5") : QStringLiteral("%1(%2)/%3(%4) %5");
    return cell.arg(sample, row, column, m_text(m_words.cellColumn),
                    m_text(m_words.dataChange).arg(before, after));
}

void CTitledTableHistory::SendCellChange(int action, bool sampleId, const QString& sample,
                                         const QString& column, const QString& before,
                                         const QString& after) const
{
    Send(action, QString(), CellChange(sampleId, sample, column, before, after));
}

} // namespace PhotoTbl
