// Numbers in files and on the wire use the C conventions, whatever the process locale says. The
// C library's printf and strtod follow LC_NUMERIC (under a German one "%g" of 0.1 writes "0,1",
// which no longer reads back), so code that formats or reads such numbers with them does it
// through these: the "C" numeric conventions for the calling thread only, for the call's time.
#pragma once

#include <QByteArray>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace Platform {

// The "C" locale as a locale object (null only when the C library cannot make one, in which case
// the process locale is used).
inline locale_t cNumericLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// The C conventions for this thread while the scope lives.
class CNumericScope {
public:
    CNumericScope() : m_previous(cNumericLocale() ? uselocale(cNumericLocale()) : locale_t(nullptr)) {}
    ~CNumericScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t m_previous;
};

// printf's conversion of the arguments in the C conventions.
template <class... Args> QByteArray cFormat(const char* format, Args... args)
{
    const CNumericScope c;
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size < 0)
        return {};
    QByteArray text(size + 1, '\0');
    std::snprintf(text.data(), size_t(text.size()), format, args...);
    text.truncate(size);
    return text;
}

// strtod in the C conventions.
inline double cStrtod(const char* text, char** end = nullptr)
{
    const locale_t c = cNumericLocale();
    return c ? strtod_l(text, end, c) : std::strtod(text, end);
}

// atof in the C conventions: the number at the start of text, 0 when there is none.
inline double cAtof(const char* text)
{
    return cStrtod(text, nullptr);
}

} // namespace Platform
