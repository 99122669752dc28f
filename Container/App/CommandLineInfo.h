// The container's command line: the class library's shell commands (open, print, print to) and
// the container's own flags ("nosplash", "i <instrument>").
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

namespace Container {

// What the class library makes of a command line.
class ORVEXA_EXPORT CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };

    virtual ~CCommandLineInfo() = default;
    // One parameter; a flag comes without its leading character.
    virtual void ParseParam(const QString& param, BOOL isFlag, BOOL isLast);
    // Splits the program's arguments (without the program name) into flags and plain parameters
    // and hands each to ParseParam. A parameter that begins with '-' is a flag; one that begins
    // with '/' is a flag only when the word after it is a known flag word, otherwise it is an
    // absolute path.
    void ParseCommandLine(const QStringList& arguments);
    // The words that may follow '/' as flags.
    virtual bool IsFlagWord(const QString& word) const;

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
};

class ORVEXA_EXPORT TEVCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const QString& param, BOOL isFlag, BOOL isLast) override;
    bool IsFlagWord(const QString& word) const override;

    BOOL m_bNoSplash = FALSE;
    BOOL m_bInstrument = FALSE;
    QString m_strInstrument;
};

} // namespace Container
