// CFileException: a file or a storage element (a storage or stream of a compound file) that
// cannot be opened or created. The class library's form: a cause and the operating system's error
// (-1 when there is none), with the element's name for the message.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinError.h"
#include "Platform/Base/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <exception>

class ORVEXA_EXPORT CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    CFileException(Cause cause, long osError, QString fileName, QString detail = {}, HRESULT hr = S_OK);

    Cause m_cause;
    long m_lOsError;
    QString m_strFileName;
    QString m_strDetail;
    HRESULT m_hr;

    // "The element "MMOutputStream" cannot be used: the stream is missing (...)."
    QString message() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};
