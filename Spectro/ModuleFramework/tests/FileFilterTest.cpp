// The file dialogs' type lists as Qt's name filters and their extensions.
#include "Spectro/ModuleFramework/FileFilter.h"

#include "Testing/Printers.h"

#include <gtest/gtest.h>

namespace {

using Spectrum::ParseFileDialogFilter;

TEST(FileDialogFilter, EntriesBecomeNameFiltersThatMatchTheirPatternsWithTheFirstPatternsExtension)
{
    const struct {
        const char* filter;
        QStringList nameFilters;
        QStringList extensions;
    } cases[] = {
        {"Photometric Files (*.pho)|*.pho|Sample Files (*.unk)|*.unk||",
         {"Photometric Files (*.pho)", "Sample Files (*.unk)"},
         {"pho", "unk"}},
        // A description without its own list gets the patterns; ';' separates patterns.
        {"ASCII|*.txt|Previous Files (*.std;*.mwq)|*.std;*.mwq|",
         {"ASCII (*.txt)", "Previous Files (*.std *.mwq)"},
         {"txt", "std"}},
        // "*.*" is every file; no extension is taken from a wildcard.
        {"All Files (*.*)|*.*||", {"All Files (*)"}, {""}},
        // The list ends at the first empty description, a missing closing '|' included.
        {"Methods(*.smd)|*.smd||Ignored|*.x|", {"Methods (*.smd)"}, {"smd"}},
        // A description without patterns offers every file.
        {"Half|", {"Half (*)"}, {""}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const Spectrum::FileDialogFilters parsed = ParseFileDialogFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(parsed.nameFilters, c.nameFilters);
        EXPECT_EQ(parsed.extensions, c.extensions);
    }
}

} // namespace
