/*
 * Sorts the program's arguments into flags and plain parameters and keeps the outcome in public
 * fields. ParseCommandLine walks the list once and hands each argument to the virtual ParseParam,
 * so the derived class sees it first and passes on what it does not take. Order matters: a flag
 * decides how later plain parameters are stored.
 */
#include "Container/App/CommandLineInfo.h"

namespace Container {

namespace {

bool isWord(const QString& param, const char* word)
{
    return param.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

void CCommandLineInfo::ParseParam(const QString& param, BOOL isFlag, BOOL)
{
    if (isFlag) {
        if (param == QLatin1String("pt"))
            m_nShellCommand = FilePrintTo;
        else if (param == QLatin1String("p"))
            m_nShellCommand = FilePrint;
        else if (isWord(param, "dde"))
            m_nShellCommand = FileDDE;
        else if (isWord(param, "Unregister") || isWord(param, "Unregserver"))
            m_nShellCommand = AppUnregister;
        else if (isWord(param, "Embedding"))
            m_bRunEmbedded = TRUE;
        else if (isWord(param, "Automation"))
            m_bRunAutomated = TRUE;
        // Any other flag is ignored.
        return;
    }
    if (m_strFileName.isEmpty()) {
        m_strFileName = param;
        // Only the default command gives way: "run.dat" alone becomes FileOpen, while "-p run.dat"
        // stays FilePrint.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        // Filled in order after the file name; without an earlier "pt", further plain parameters
        // are dropped.
        if (m_strPrinterName.isEmpty())
            m_strPrinterName = param;
        else if (m_strDriverName.isEmpty())
            m_strDriverName = param;
        else if (m_strPortName.isEmpty())
            m_strPortName = param;
    }
}

bool CCommandLineInfo::IsFlagWord(const QString& word) const
{
    // Must match the words and case rules of ParseParam: "/P" is not a flag here and becomes a
    // file name.
    for (const char* w : {"p", "pt"})
        if (word == QLatin1String(w))
            return true;
    for (const char* w : {"dde", "Unregister", "Unregserver", "Embedding", "Automation"})
        if (isWord(word, w))
            return true;
    return false;
}

void CCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const BOOL isLast = i + 1 == arguments.size() ? TRUE : FALSE;
        // A lone "-" or "/" is a plain parameter.
        const bool flag =
            a.size() > 1 && (a.front() == QLatin1Char('-') || (a.front() == QLatin1Char('/') && IsFlagWord(a.mid(1))));
        if (flag)
            ParseParam(a.mid(1), TRUE, isLast);
        else
            ParseParam(a, FALSE, isLast);
    }
}

void TEVCommandLineInfo::ParseParam(const QString& param, BOOL isFlag, BOOL isLast)
{
    if (isFlag) {
        if (param == QLatin1String("i"))
            m_bInstrument = TRUE;
        else if (param == QLatin1String("nosplash"))
            m_bNoSplash = TRUE;
        else
            CCommandLineInfo::ParseParam(param, isFlag, isLast);
    } else if (m_bInstrument && m_strInstrument.isEmpty()) {
        // With "-i A run.dat", "A" lands here and "run.dat" becomes the file.
        m_strInstrument = param;
    } else {
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
    }
    // Takes effect only with the last argument, whatever its kind.
    if (isLast && m_bNoSplash)
        m_bShowSplash = FALSE;
}

bool TEVCommandLineInfo::IsFlagWord(const QString& word) const
{
    return word == QLatin1String("i") || word == QLatin1String("nosplash") || CCommandLineInfo::IsFlagWord(word);
}

} // namespace Container
