#include "Spectro/Photometric/Document/CommandStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kCommandStrings[] = {
    {IDS_BLANKS_USER_ENTRY, "Blank subtraction is not supported in user entry mode."},
    {IDS_STANDARD_BLANK_FIXED, "Blank status of standard table cannot be modified."},
    {IDS_BLANK_FROM_STANDARDS,
     "Do you wish to incorporate the blank from the standard into the sample table?"},
    {IDS_BLANK_IN_STANDARDS, "The blank for this experiment must be added to the standard table."},
    {IDS_REMOVE_PENDING_BLANK,
     "There is already a pending blank for the standard table. Do you wish to remove it?"},
    {IDS_STANDARD_HAS_BLANK,
     "The standard table already has a blank. To remove the blank sample, delete the row from the table."},
    {IDS_BLANK_AFTER_READINGS, "You can not add a blank after samples have been read."},
    {IDS_FIRST_SAMPLE_BLANK, "Do you wish to designate the first sample in the table to be a blank?"},
    {IDS_REMOVE_BLANK_TOO, "Do you want to remove the blank sample as well?"},
    {IDS_SAVE_TABLES_FIRST, "Table(s) have been modified. Do you wish to save tables? "},
    {IDS_DUPLICATE_IDS, "One or more of the sample IDs are duplicated. These samples can not be copied."},
    {IDS_NO_UNKNOWNS, "There are no available unknown samples to add."},
    {IDS_MOVE_FAILED, "Error attempting to add unknown sample data to Standard Table."},
    {IDS_SAMPLE_MOVED, "Moved sample '%s' from the sample table to the standard table."},
    {IDS_MENU_METHOD, "&Method..."},
    {IDS_MENU_OPERATIONS, "&Operations"},
    {IDS_MENU_BLANKS, "&Blank Subtraction..."},
    {IDS_MENU_MANIPULATION, "M&anipulation..."},
    {IDS_MENU_STATISTICS, "&Statistical Analysis..."},
    {IDS_CELL_BLANKS_DELETED, "All Cell Blank data is deleted."},
    {IDS_MODE_USER_ENTRY, "User Entry"},
    {IDS_MODE_INSTRUMENT, "Instrument"},
    {IDS_STANDARDS_ACQUIRED_BY, "Standard - Data Acquired by [%s]->[%s]"},
    {IDS_SAMPLES_ACQUIRED_BY, "Sample - Data Acquired by [%s]->[%s]"},
    {IDS_NO_INSTRUMENT_INSTALLED, "No instrument has been installed!\nPlease install an instrument before "
                                  "attempting to make a connection."},
    {IDS_EXTENSION_PHO, "pho"},
    {IDS_EXTENSION_UNK, "unk"},
    // The commands' prompts: status-bar text, line break, tool tip.
    {22939, "Clear the standard table\nClear Standard Table"},
    {22940, "Clear the sample table\nClear Sample Table"},
    {22941, "Clear the standard error prediction table\nClear S.E.P. Table"},
    {22995, "Calculates no statistics for repeated samples"},
    {22993, "Calculates SD for repeated samples"},
    {22994, "Calculates SEM for repeated samples"},
    {22974, "View the Photometric Modules settings\nSettings (Ctrl+T)"},
    {22958, "View the current files properties\nFile Properties"},
    {22935, "Creates standard from unknown samples.\nMake Standard"},
};

} // namespace

QString commandString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricCommands"),
                                                             kCommandStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text.isEmpty() ? documentString(id) : text;
}

QString commandString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(commandString(id), value);
}

} // namespace Photometric
