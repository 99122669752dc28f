/*
 * Builds the text of a file error from the element's name, an optional detail and a failed result
 * code, and keeps it as UTF-8 for what().
 */
#include "Platform/Archive/FileException.h"

CFileException::CFileException(Cause cause, long osError, QString fileName, QString detail, HRESULT hr)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)), m_strDetail(std::move(detail)),
      m_hr(hr)
{
    m_what = message().toUtf8();
}

QString CFileException::message() const
{
    QString text = QStringLiteral("The element \"%1\" cannot be used").arg(m_strFileName);
    if (!m_strDetail.isEmpty())
        text += QStringLiteral(": ") + m_strDetail;
    // A success code, such as the default S_OK, adds no number.
    if (FAILED(m_hr))
        text += QStringLiteral(" (error 0x%1)").arg(quint32(m_hr), 8, 16, QLatin1Char('0'));
    return text + QLatin1Char('.');
}
