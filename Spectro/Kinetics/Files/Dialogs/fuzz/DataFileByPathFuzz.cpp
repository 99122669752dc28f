// Fuzz entry point of the kinetics data file read by its path (the data-set tree's reader): the
// first byte chooses the name's extension (".kin", ".enz" or another), the other bytes are the
// file. The enzyme file's type is read first and chooses the data sets' class. Every input gives a
// file or nothing, without a crash and without an allocation beyond what the bytes can describe;
// a file of another extension is never read. Each data set the file lists is then read alone by
// its packed name (what a report object linked to the file loads) and is found.
#include "Platform/Archive/Archive.h"
#include "Platform/Archive/FileException.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"
#include "Testing/FuzzHost.h"

#include <QTemporaryDir>

#include <cstdint>

namespace {

const char* const kEntry = "kinetics data file by path fuzz";
const char* const kExtensions[] = {"kin", "enz", "KIN", "ENZ", "spc"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Testing::fuzzApplication("kinetics_data_file_fuzz");
    Testing::quietQtMessages();
    static QTemporaryDir folder;
    if (size < 1)
        return 0;
    const int choice = data[0] % int(std::size(kExtensions));
    const QString path = folder.filePath(QStringLiteral("input.") + QLatin1String(kExtensions[choice]));
    Testing::writeFuzzInput(kEntry, path, data + 1, size - 1);
    if (choice == 1 || choice == 3) {
        // The type alone: a number or the file's or archive's exception.
        try {
            qint32 type = 0;
            Kinetics::CEnzFileBase::ReadFileType(path, type);
        } catch (const CFileException&) {
        } catch (const CArchiveException&) {
        }
    }
    const auto file =
        Testing::boundedLoad(kEntry, size, 16, 4 << 20, [&] { return Kinetics::ReadDataFile(path); });
    if (file && choice == 4)
        Testing::fuzzFinding(kEntry, "a file of another kind was read", path);
    if (!file)
        return 0;
    for (int i = 0; i < file->GetStorageCount(); ++i) {
        const Kinetics::CMMStorageBase* storage = file->GetStorage(i);
        if (!storage)
            Testing::fuzzFinding(kEntry, "a listed storage is missing", QString::number(i));
        QStringList names;
        storage->GetDataSetNames(names);
        for (const QString& dataSet : names) {
            Spectrum::CKineDataSetName name;
            name.m_strFile = path;
            name.m_strStorage = storage->GetName();
            name.m_strDataSet = dataSet;
            if (!Kinetics::ReadDataSet(name))
                Testing::fuzzFinding(kEntry, "a listed data set does not read alone", dataSet);
        }
    }
    return 0;
}
