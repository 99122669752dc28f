// The program's end with unsaved photometric data, by keys: Alt+F4, and the question whether to
// save answered by its key (Alt+N closes without saving, Alt+Y saves).
#pragma once

#include "Testing/WholeProgram/RemoteProgram.h"

#include <gtest/gtest.h>

#include <chrono>

namespace WholeProgram {

// Whether the question the program's end asks about a photometric file of that name is in front.
inline bool isPhotometricExitQuestion(const WindowState& s, const QString& fileName)
{
    return s.activeClass() == QStringLiteral("QMessageBox") &&
           s.activeText().startsWith(
               QStringLiteral("Photometric file '%1' has not been saved yet.").arg(fileName));
}

// Alt+F4, the question answered by answerKey, and the program's end.
inline ::testing::AssertionResult
quitAnsweringPhotometricQuestion(RemoteProgram& program, const QString& fileName, const QString& answerKey)
{
    using namespace std::chrono_literals;
    if (!program.key(QStringLiteral("Alt+F4")))
        return ::testing::AssertionFailure() << "Alt+F4 did not go in";
    if (!program.waitUntil([&](const WindowState& s) { return isPhotometricExitQuestion(s, fileName); }, 60s))
        return ::testing::AssertionFailure() << "no question about " << fileName.toStdString() << ":\n"
                                             << program.last().describe().toStdString();
    if (!program.key(answerKey))
        return ::testing::AssertionFailure() << answerKey.toStdString() << " did not go in";
    if (!program.waitForExit(60s))
        return ::testing::AssertionFailure() << "the program stays:\n"
                                             << program.state().describe().toStdString();
    if (program.exitCode() != 0)
        return ::testing::AssertionFailure() << "exit code " << program.exitCode() << "\n"
                                             << program.output().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace WholeProgram
