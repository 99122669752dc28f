/*
 * Splits and joins the canonical name, compares names part by part, and builds display texts from
 * templates. GetString cuts the template list with CDelimStr and has FormatString try the
 * alternatives in order until one fits, with the last as fallback. FormatString fills in the parts
 * and leaves the shortening of the file to CCanonicalPath.
 */
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/CanonicalPath.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/TevUtil.h"

#include <QFontMetrics>

namespace TevUtil {

const QString CDatasetName::s_csFmtChars = QStringLiteral("%sdfF");

// Counts from the file inwards and stops at the first empty part, so a file with a data set but no
// storage counts as 1.
UINT CDatasetName::Count() const
{
    if (!HasFilename())
        return 0;
    if (!HasStorage())
        return 1;
    return HasDataset() ? 3 : 2;
}

void CDatasetName::Parse(const QString& canonical)
{
    m_file.clear();
    m_storage.clear();
    m_dataset.clear();
    // Without a '?' the whole text is the file, even if it holds a '|'.
    const qsizetype question = canonical.indexOf(u'?');
    if (question < 0) {
        m_file = canonical;
        return;
    }
    m_file = canonical.left(question);
    const qsizetype bar = canonical.indexOf(u'|');
    // In "a.x?s|d" the marks are at 3 and 5, so the storage is "s" and the data set "d". With no
    // bar, or with the first bar before the '?', everything after the '?' is the storage.
    if (bar > question) {
        m_storage = canonical.mid(question + 1, bar - question - 1);
        m_dataset = canonical.mid(bar + 1);
    } else {
        m_storage = canonical.mid(question + 1);
    }
}

QString CDatasetName::GetCanonicalString() const
{
    if (!HasFilename())
        return {};
    QString text = m_file;
    if (HasStorage()) {
        text += u'?' + m_storage;
        // A data set is written only behind a storage, in line with Count.
        if (HasDataset())
            text += u'|' + m_dataset;
    }
    return text;
}

QString CDatasetName::FileNoPath() const
{
    // With no slash both searches give -1, and mid(0) keeps the whole name.
    const qsizetype slash = qMax(m_file.lastIndexOf(u'\\'), m_file.lastIndexOf(u'/'));
    return m_file.mid(slash + 1).left(256);
}

bool CDatasetName::DoesStringFit(const QFontMetrics* metrics, int width, const QString& text)
{
    return metrics->horizontalAdvance(text) <= width;
}

QString CDatasetName::LoadFormat(Format form)
{
    return TevUtilString(IDS_TEV_DATASET_FORMAT_0 + UINT(form));
}

bool CDatasetName::FormatString(QString& out, const QString& templ, const QFontMetrics* metrics,
                                int width) const
{
    const bool fitting = metrics && width >= 1;
    const QChar escape = s_csFmtChars.at(0);
    out.clear();
    qsizetype marked = -1; // where the shortened file goes
    for (qsizetype i = 0; i < templ.size(); ++i) {
        const QChar c = templ.at(i);
        if (c != escape) {
            out += c;
            continue;
        }
        if (++i >= templ.size())
            break;
        // The search starts at 1 to skip the escape itself, so s, d, f and F give 1 to 4 and "%%"
        // gives -1.
        switch (s_csFmtChars.indexOf(templ.at(i), 1)) {
        case 1:
            out += m_storage;
            break;
        case 2:
            out += m_dataset;
            break;
        case 3:
            out += FileNoPath();
            break;
        case 4:
            // When fitting, the first %F is only marked, because its room is known once all the
            // other text is in place. Further ones get the full path.
            if (fitting && marked < 0)
                marked = out.size();
            else
                out += m_file;
            break;
        default:
            break; // "%%" and unknown codes produce nothing
        }
    }
    if (!fitting)
        return true;
    if (marked >= 0) {
        // With a width of 200 and 120 pixels of other text, the path gets 80. The finished text is
        // measured again below, which also settles the case where no room is left.
        const int room = width - metrics->horizontalAdvance(out);
        out.insert(marked, CCanonicalPath(m_file).GetString(metrics, room, 1));
    }
    return DoesStringFit(metrics, width, out);
}

QString CDatasetName::GetString(const QFontMetrics* metrics, int width, Format form) const
{
    const QString templates = LoadFormat(form);
    return templates.isEmpty() ? QString() : GetString(metrics, width, templates);
}

QString CDatasetName::GetString(const QFontMetrics* metrics, int width, const QString& templates) const
{
    const CDelimStr alternatives(templates);
    const int count = alternatives.GetCount();
    QString text;
    if (count == 0)
        return text;
    if (!metrics) {
        FormatString(text, alternatives[0], nullptr, 0);
        return text;
    }
    // The last alternative is left out of the test and formatted below without metrics, so it is
    // returned at any width, with %F in full. For "|%s - %d|%d ..." the second is used as soon as
    // the first is too wide. FormatString clears the text first, so a failed try leaves nothing
    // behind.
    for (int i = 0; i < count - 1; ++i)
        if (FormatString(text, alternatives[i], metrics, width))
            return text;
    FormatString(text, alternatives[count - 1], nullptr, 0);
    return text;
}

UINT CDatasetName::Compare(const CDatasetName& other) const
{
    if (Count() != other.Count())
        return 0;
    if (m_file != other.m_file)
        return 1;
    if (m_storage != other.m_storage)
        return 2;
    if (m_dataset != other.m_dataset)
        return 3;
    return 0;
}

bool CDatasetName::IsEqual(const CDatasetName& other, UINT skip) const
{
    const UINT count = Count();
    if (count != other.Count() || count < skip)
        return false;
    // The order matches Count, so the loop reaches just the counted parts. When skip equals the
    // count nothing is compared and the names are equal.
    const QString* mine[] = {&m_file, &m_storage, &m_dataset};
    const QString* theirs[] = {&other.m_file, &other.m_storage, &other.m_dataset};
    for (UINT part = skip; part < count; ++part)
        if (*mine[part] != *theirs[part])
            return false;
    return true;
}

bool IsValidNewFileName(const QString& path, QString* message)
{
    if (!path.contains(u'?') && !path.contains(u'|'))
        return true;
    if (message)
        *message = TevUtilString(IDS_TEV_RESERVED_FILE_CHARS).arg(path);
    return false;
}

} // namespace TevUtil
