// One fuzz entry body for the method file readers of the method sheets: the bytes are written as a
// method file and the sheet's pages read it. Nothing may crash, no single allocation may exceed the
// input plus 1 MiB, and a file the sheet took must save and read again. With
// ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes the seed there instead (a method
// file as the sheet saves it) and ends the program.
#pragma once

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/AllocationWatch/AllocationWatch.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace Testing {

// Sheet: a method sheet with CreatePages, LoadConfigFile and SaveConfigFile.
template <class Sheet> class MethodFileFuzz {
public:
    // program: the fuzz program's name; extension: the method files'; make: a new sheet.
    MethodFileFuzz(const char* program, const char* extension, const std::function<Sheet*()>& make)
        : m_extension(QString::fromLatin1(extension))
    {
        fuzzApplication(program);
        quietQtMessages();
        m_sheet = make();
        if (!m_sheet->CreatePages())
            std::abort();
        if (const QString seed = qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"); !seed.isEmpty())
            std::exit(m_sheet->SaveConfigFile(seed) ? 0 : 1);
    }

    // alsoRead: a further reader of the written file, when the module has one.
    int run(const uint8_t* data, size_t size, const std::function<void(const QString&)>& alsoRead = {})
    {
        const QString path = file(QStringLiteral("fuzz"));
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                std::abort();
            out.write(reinterpret_cast<const char*>(data), qint64(size));
        }
        m_messages.clear();
        startAllocationWatch();
        const BOOL loaded = m_sheet->LoadConfigFile(path);
        if (stopAllocationWatch() > size + (1u << 20))
            std::abort();
        if (loaded) {
            const QString again = file(QStringLiteral("again"));
            if (!m_sheet->SaveConfigFile(again) || !m_sheet->LoadConfigFile(again))
                std::abort(); // what the sheet took must save and read back
        }
        if (alsoRead)
            alsoRead(path);
        return 0;
    }

private:
    QString file(const QString& name) const
    {
        return QDir(m_folder.path()).filePath(name + '.' + m_extension);
    }

    QString m_extension;
    TevUtil::ScopedRecordingMessages m_messages;
    QTemporaryDir m_folder;
    Sheet* m_sheet = nullptr;
};

} // namespace Testing
