/*
 * Turns cell styles into displayed text and edited text back into values. CGXDataset shows a
 * dataset name in a chosen format, and CGXFloat formats a number with decimals and a suffix taken
 * from user attributes of the style. After an edit, CUpdateFromStyle converts the style's value to
 * the type of a program variable, stores it and reports whether the variable changed.
 */
#include "Common/TevGrid/CellControls.h"
#include "Platform/Base/CNumeric.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace TevGrid {

namespace {

QByteArray cText(const CGXStyle& style)
{
    return style.GetValue().toUtf8();
}

// Returns true only when the field really changed, so callers can tell an edit from a rewrite of
// the same value.
template <class T> bool store(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

template <class T> bool storeFloat(T& field, T value)
{
    if (!(field < value) && !(field > value))
        return false; // equal, or not a number
    field = value;
    return true;
}

} // namespace

// ---- CGXDataset --------------------------------------------------------------------------------

CGXDataset::CGXDataset(CGXGridCore* grid, TevUtil::CDatasetName::Format format)
    : CGXStatic(grid), m_format(format)
{
}

// A number outside the known formats is ignored and the current format stays.
void CGXDataset::SetFormat(int format)
{
    if (format >= TevUtil::CDatasetName::StorageDatasetPath && format <= TevUtil::CDatasetName::File)
        m_format = TevUtil::CDatasetName::Format(format);
}

BOOL CGXDataset::GetControlText(QString& out, ROWCOL, ROWCOL, const QString* value, const CGXStyle& style)
{
    // A passed value takes precedence; a null or empty one falls back to the style's own.
    const QString canonical = value && !value->isEmpty() ? *value : style.GetValue();
    out = TevUtil::CDatasetName(canonical).GetString(m_format);
    return !out.isEmpty();
}

void CGXDataset::Draw(QPainter* painter, const QRect& rect, ROWCOL, ROWCOL, const CGXStyle& style,
                      const CGXStyle*)
{
    DrawBackground(painter, rect, style);
    const QFontMetrics metrics(painter->font());
    // Leaves 4 pixels of the width free; the lower limit of 0 keeps very narrow columns from
    // asking for a negative width.
    const QString text =
        TevUtil::CDatasetName(style.GetValue()).GetString(&metrics, std::max(0, rect.width() - 4), m_format);
    DrawText(painter, rect, text, style);
}

// ---- CGXFloat ----------------------------------------------------------------------------------

CGXFloat::CGXFloat(CGXGridCore* grid, UINT decimalsAttr, UINT suffixAttr, UINT textAttr, UINT id)
    : CGXControl(grid), m_decimalsAttr(decimalsAttr), m_suffixAttr(suffixAttr), m_textAttr(textAttr), m_id(id)
{
}

// A non-empty text attribute replaces the number altogether. Without one, a style that has no
// value goes to the base class, and otherwise the number is formatted.
BOOL CGXFloat::GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw, const CGXStyle& style)
{
    if (m_textAttr != 0 && style.GetIncludeUserAttribute(m_textAttr)) {
        out = style.GetUserAttribute(m_textAttr);
        if (!out.isEmpty())
            return TRUE;
    }
    if (!style.GetIncludeValue())
        return CGXControl::GetControlText(out, row, col, raw, style);
    // -1 stays when the style sets no decimals. Base 0 lets the attribute be decimal, octal or
    // hexadecimal: "0x2" gives 2.
    int decimals = -1;
    if (m_decimalsAttr != 0 && style.GetIncludeUserAttribute(m_decimalsAttr))
        decimals = int(std::strtoul(style.GetUserAttribute(m_decimalsAttr).toUtf8().constData(), nullptr, 0));
    out = m_number.Format(style.GetDoubleValue(), decimals);
    // With raw given, the number is returned without its suffix.
    if (raw)
        return TRUE;
    if (m_suffixAttr != 0 && style.GetIncludeUserAttribute(m_suffixAttr))
        out += style.GetUserAttribute(m_suffixAttr);
    return TRUE;
}

BOOL CGXFloat::ValidateString(const QString& text)
{
    if (text.isEmpty())
        return TRUE;
    // Parses into a copy, so checking a text does not alter m_number.
    TevUtil::CIntlNumber probe(m_number);
    return probe.Parse(text);
}

void CGXFloat::OnInvalidKeyPressed(const QString&)
{
    QApplication::beep();
}

// Converts typed text to the stored form, with a point as decimal separator and up to 15
// significant digits. Empty or unreadable text is returned as it is.
QString CGXFloat::ValueFromEditText(const QString& text)
{
    if (text.isEmpty())
        return text;
    TevUtil::CIntlNumber probe(m_number);
    if (!probe.Parse(text))
        return text;
    return QString::number(probe.GetNumber(), 'g', 15);
}

// ---- CUpdateFromStyle --------------------------------------------------------------------------

bool CUpdateFromStyle::get_CString(QString& field) const
{
    return store(field, m_style.GetValue());
}

bool CUpdateFromStyle::get_long(long& field) const
{
    // Text that does not begin with a number reads as 0, and "12abc" as 12.
    return store(field, std::atol(cText(m_style).constData()));
}

bool CUpdateFromStyle::get_DWORD(DWORD& field) const
{
    return store(field, DWORD(std::atol(cText(m_style).constData())));
}

bool CUpdateFromStyle::get_UINT(UINT& field) const
{
    return store(field, UINT(std::atoi(cText(m_style).constData())));
}

bool CUpdateFromStyle::get_WORD(WORD& field) const
{
    // Keeps the low 16 bits: "65537" gives 1.
    return store(field, WORD(std::atoi(cText(m_style).constData()) & 0xFFFF));
}

bool CUpdateFromStyle::get_short(short& field) const
{
    return store(field, short(std::atoi(cText(m_style).constData())));
}

bool CUpdateFromStyle::get_float(float& field) const
{
    return storeFloat(field, float(Platform::cAtof(cText(m_style).constData())));
}

bool CUpdateFromStyle::get_double(double& field) const
{
    return storeFloat(field, Platform::cAtof(cText(m_style).constData()));
}

bool CUpdateFromStyle::get_bool(bool& field) const
{
    // The number is narrowed to short before the test, so "2" and "-1" are true.
    return store(field, short(std::atoi(cText(m_style).constData())) != 0);
}

bool CUpdateFromStyle::get_BOOL(BOOL& field) const
{
    return store(field, BOOL(short(std::atoi(cText(m_style).constData())) != 0));
}

} // namespace TevGrid
